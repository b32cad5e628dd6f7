// trig_kernel.h - the building blocks of the library's sines and cosines:
// the reduction of an argument by multiples of pi/2, the short sine and
// cosine polynomials on |r| <= pi/4 that give the double results, and the
// exact sums and products with the head-and-tail polynomials that settle the
// float results the short evaluation leaves open.
//
// Given: doubles (radians). Returned: reduced arguments as a head and a tail
// with the quadrant, and function values as doubles or head-and-tail pairs.
//
// Numerics: only additions, subtractions and multiplications rounded to
// nearest, each written out (built with -ffp-contract=off, so no fused
// multiply-add is formed), hence the same bits on every IEEE machine.
// The double results take a three-part reduction by pi/2 (Cody and Waite)
// and short polynomials whose leading terms are added last, within about
// 0.8 ulp (0.78 at worst seen). The accurate forms make products exact with
// Veltkamp's split and Dekker's product, sums with Knuth's and Dekker's
// two-sums. The polynomials are minimax fits of the relative error of sin
// and cos on |x| <= 0.7854 (a little over pi/4: the rounded quotient can
// overshoot by an ulp), derived for this library by tools/gen/trig_minimax.py
// (Remez exchange in 60-digit arithmetic, each coefficient rounded to double
// in turn with the later ones re-fitted).
#ifndef ZENQAUV_COMMON_TRIG_KERNEL_H
#define ZENQAUV_COMMON_TRIG_KERNEL_H

#include <cstdint>
#include <cstring>

// The namespace of these building blocks: trig, unless a file that compiles
// them for other instructions (the wider lanes of trig_run_avx2.cpp) names
// one of its own, so that no inline function built for those instructions
// can stand in for the one every other file calls.
#ifndef ZENQAUV_TRIG_KERNEL_NAMESPACE
#define ZENQAUV_TRIG_KERNEL_NAMESPACE trig
#endif

namespace zenqauv {
namespace ZENQAUV_TRIG_KERNEL_NAMESPACE {

// An unevaluated sum hi + lo with |lo| no more than half an ulp of hi. The
// building blocks below are written once for double and for vectors of
// doubles (GCC vector extensions: SSE2 or NEON lanes), so that the lanes of
// a run do exactly the operations of the single forms.
template <class T>
struct PairOf {
    T hi, lo;
};
typedef PairOf<double> Pair;

// A reduced argument: x = q pi/2 + hi + lo (q taken modulo 4).
struct Reduced {
    double hi, lo;
    unsigned q;
};

// The accurate sine, for the head-and-tail form: sin x = x + x^3 (S1 + S2 z
// + ... + S7 z^6), z = x^2, relative error 9.3e-20 (2^-63.2).
// BEGIN GENERATED: tools/gen/trig_minimax.py sin 6 kS
constexpr double kS1 = -0x1.5555555555555p-3;
constexpr double kS2 = 0x1.1111111111068p-7;
constexpr double kS3 = -0x1.a01a019ffe08bp-13;
constexpr double kS4 = 0x1.71de3a332c262p-19;
constexpr double kS5 = -0x1.ae642b992b127p-26;
constexpr double kS6 = 0x1.61093a09a1e95p-33;
constexpr double kS7 = -0x1.9fb674133782dp-41;
// END GENERATED: tools/gen/trig_minimax.py sin 6 kS
// The short sine of the double results: sin x = x + x^3 (D1 + D2 z + ... +
// D6 z^5), relative error 3.7e-18 (2^-57.9, about 0.03 ulp).
// BEGIN GENERATED: tools/gen/trig_minimax.py sin 5 kD
constexpr double kD1 = -0x1.5555555555548p-3;
constexpr double kD2 = 0x1.111111110f730p-7;
constexpr double kD3 = -0x1.a01a019be9217p-13;
constexpr double kD4 = 0x1.71de35552b532p-19;
constexpr double kD5 = -0x1.ae5e4b83e5ac2p-26;
constexpr double kD6 = 0x1.5d8b559572c38p-33;
// END GENERATED: tools/gen/trig_minimax.py sin 5 kD
// cos x = 1 - z/2 + z^2 (C1 + C2 z + ... + C6 z^5), relative error 5.7e-20
// (2^-64.0), in both the short and the accurate form.
// BEGIN GENERATED: tools/gen/trig_minimax.py cos 5 kC
constexpr double kC1 = 0x1.555555555554bp-5;
constexpr double kC2 = -0x1.6c16c16c15015p-10;
constexpr double kC3 = 0x1.a01a019c8f254p-16;
constexpr double kC4 = -0x1.27e4f7f191489p-22;
constexpr double kC5 = 0x1.1ee9dbcefb98cp-29;
constexpr double kC6 = -0x1.8fa68486f687cp-37;
// END GENERATED: tools/gen/trig_minimax.py cos 5 kC

// The short evaluation for float arguments, |x| <= 0.7854 in double, needs
// far less: sin x = x + x^3 (F1 + F2 z + F3 z^2 + F4 z^3), relative error
// 5.2e-12 (2^-37.5); cos x = 1 - z/2 + z^2 (G1 + G2 z + G3 z^2 + G4 z^3),
// relative error 1.2e-13 (tools/gen/trig_minimax.py sin 3 and cos 3).
// BEGIN GENERATED: tools/gen/trig_minimax.py sin 3 kF
constexpr double kF1 = -0x1.5555554c71c5ap-3;
constexpr double kF2 = 0x1.1111086a5911ap-7;
constexpr double kF3 = -0x1.a00f7f2217674p-13;
constexpr double kF4 = 0x1.6cd1f118b8888p-19;
// END GENERATED: tools/gen/trig_minimax.py sin 3 kF
// BEGIN GENERATED: tools/gen/trig_minimax.py cos 3 kG
constexpr double kG1 = 0x1.5555554ed97ebp-5;
constexpr double kG2 = -0x1.6c16b82a0ebfdp-10;
constexpr double kG3 = 0x1.a010decc3a5edp-16;
constexpr double kG4 = -0x1.241e9b4d1411bp-22;
// END GENERATED: tools/gen/trig_minimax.py cos 3 kG

// pi/2 as three parts of 33 significant bits and a rounded fourth (together
// 152 bits of pi/2, from tools/gen/two_over_pi_bits.py): q times each of the
// first three is exact while q < 2^20.
// BEGIN GENERATED: tools/gen/two_over_pi_bits.py parts
constexpr double kPio2_1 = 0x1.921fb544p+0;
constexpr double kPio2_2 = 0x1.0b4611a6p-34;
constexpr double kPio2_3 = 0x1.3198a2ep-69;
constexpr double kPio2_4 = 0x1.b839a252049c1p-104;
// END GENERATED: tools/gen/two_over_pi_bits.py parts
// pi/2 beyond the first part, rounded to double (for float arguments), and
// beyond the first two parts (for the short reduction of doubles).
// BEGIN GENERATED: tools/gen/two_over_pi_bits.py tails
constexpr double kPio2_1Tail = 0x1.0b4611a626331p-34;
constexpr double kPio2_2Tail = 0x1.3198a2e037073p-69;
// END GENERATED: tools/gen/two_over_pi_bits.py tails
static_assert(kPio2_2Tail > kPio2_3 && kPio2_2Tail - kPio2_3 < 0x1p-100,
              "the third part and the rounded tail agree to the fourth part");
// 2/pi and pi/4 rounded to nearest (pi/4 thus rounded down).
// BEGIN GENERATED: tools/gen/two_over_pi_bits.py two-over-pi
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kPio4 = 0x1.921fb54442d18p-1;
// END GENERATED: tools/gen/two_over_pi_bits.py two-over-pi
// Below this size the quotient is under 2^20 and the reduction above applies.
constexpr double kMediumLimit = 0x1p+20;
// Adding and taking away 1.5 2^52 rounds a double under 2^51 to an integer.
constexpr double kRoundShift = 0x1.8p+52;
constexpr double kSplitter = 134217729.0;  // 2^27 + 1

// A constant in every lane (the constant itself for double).
template <class T>
inline T splat(double c) {
    return T{} + c;
}
template <>
inline double splat<double>(double c) {
    return c;
}

template <class T>
inline PairOf<T> twoSum(T a, T b) {
    const T s = a + b;
    const T bb = s - a;
    const T e = (a - (s - bb)) + (b - bb);
    return {s, e};
}

// Exact when |a| >= |b| (or a is zero).
template <class T>
inline PairOf<T> fastTwoSum(T a, T b) {
    const T s = a + b;
    const T e = b - (s - a);
    return {s, e};
}

// a = hi + lo with each half of 26 bits or fewer (|a| well below 2^996).
template <class T>
inline PairOf<T> split(T a) {
    const T c = kSplitter * a;
    const T hi = c - (c - a);
    return {hi, a - hi};
}

// The exact product a b = hi + lo, given the splits of a and b.
template <class T, class U>
inline PairOf<T> twoProduct(U a, PairOf<U> as, T b, PairOf<T> bs) {
    const T p = a * b;
    const T e = (((as.hi * bs.hi - p) + as.hi * bs.lo) + as.lo * bs.hi) + as.lo * bs.lo;
    return {p, e};
}

// C1 split for an exact product with it (the same operations as split()).
constexpr double kC1Hi = kSplitter * kC1 - (kSplitter * kC1 - kC1);
constexpr double kC1Lo = kC1 - kC1Hi;
static_assert(kC1Hi + kC1Lo == kC1, "the split of C1 is exact");

// x = k pi/2 + r for |x| < 2^20: r to about 2^-100 relative. Also returned:
// x 2/pi + 1.5 2^52, whose two lowest mantissa bits are k modulo 4.
template <class T>
inline PairOf<T> reduceMediumCore(T x, T &shifted) {
    shifted = x * kTwoOverPi + kRoundShift;
    const T k = shifted - kRoundShift;
    const T a = x - k * kPio2_1;  // exact (Sterbenz), k kPio2_1 exact
    const PairOf<T> s = twoSum(a, -(k * kPio2_2));
    const PairOf<T> t = twoSum(s.hi, -(k * kPio2_3));
    const T lo = (s.lo + t.lo) - k * kPio2_4;
    return fastTwoSum(t.hi, lo);
}

// The short reduction: x = k pi/2 + hi + lo for |x| < 2^20 with pi/2 in
// three parts, the last rounded (about 2^-120 of pi/2 is left out, so the
// absolute error is under k 2^-120 < 2^-100). x - k P1 and k P2 are exact
// and hi = x - k P1 - k P2 rounded, whose error (a - hi) - b is exact when
// |a| >= |b|: since |k P2| < 2^-14.6, that holds whenever |hi| >= 2^-13
// (kShortReduceLimit), and then the reduced argument is good to 2^-87
// relative. Closer to a multiple of pi/2, reduceMediumCore decides. The
// pair is not normalised: the tail k P3 can reach 2^-49, a dozen ulps of
// hi, which the polynomials allow for.
constexpr double kShortReduceLimit = 0x1p-13;
template <class T>
inline PairOf<T> reduceShortCore(T x, T &shifted) {
    shifted = x * kTwoOverPi + kRoundShift;
    const T k = shifted - kRoundShift;
    const T a = x - k * kPio2_1;  // exact (Sterbenz), k kPio2_1 exact
    const T b = k * kPio2_2;      // exact: 20 bits times 33
    const T hi = a - b;
    const T lo = ((a - hi) - b) - k * kPio2_2Tail;
    return {hi, lo};
}

inline Reduced reduceMedium(double x) {
    double shifted;
    const Pair r = reduceMediumCore(x, shifted);
    std::uint64_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    return {r.hi, r.lo, static_cast<unsigned>(bits & 3u)};
}

// x = q pi/2 + r for finite |x| >= 2^20, from the bits of 2/pi.
__attribute__((pure)) Reduced reduceLarge(double x);

// sin(hi + lo) and cos(hi + lo) for |hi + lo| <= 0.7854, given z = hi^2
// rounded, within about 0.8 ulp. Sine: hi + (hi^3 D1 + (hi^3 z P + lo cos
// hi)), the cubic term under a tenth of the result, so its three or four
// roundings cost under 0.1 ulp. Cosine: 1 - z/2 rounded to w with its error
// (1 - w) - z/2 recovered exactly (the usual split of the leading term),
// then the small terms added before w; the rounding of z costs at most 1/8
// ulp. lo (up to a dozen ulps of hi, its square far below an ulp) enters
// to first order, as lo cos hi to its z^2 term and -lo sin hi to its cubic
// term. The polynomials in z are evaluated in Estrin's scheme (pairs of
// terms joined by powers of z^2), which shortens the chain of dependent
// operations to about half of Horner's.
template <class T>
inline T sinShort(T hi, T lo, T z) {
    const T z2 = z * z;
    const T v = z * hi;
    const T p = (kD2 + z * kD3) + z2 * ((kD4 + z * kD5) + z2 * kD6);
    return hi + (v * kD1 + ((v * z) * p + lo * ((1.0 - 0.5 * z) + kC1 * z2)));
}
template <class T>
inline T cosShort(T hi, T lo, T z) {
    const T z2 = z * z;
    const T half = 0.5 * z;
    const T w = 1.0 - half;
    const T q = (kC1 + z * kC2) + z2 * ((kC3 + z * kC4) + z2 * (kC5 + z * kC6));
    return w + (((1.0 - w) - half) + (z2 * q - (hi * lo) * (1.0 + kD1 * z)));
}

// The short evaluation of float arguments, for |r| <= 0.7854 in double, in
// Estrin's scheme as above (errors as stated with the coefficients).
template <class T>
inline T sinShortF(T r, T z) {
    return r + (r * z) * ((kF1 + z * kF2) + (z * z) * (kF3 + z * kF4));
}
template <class T>
inline T cosShortF(T z) {
    const T z2 = z * z;
    return (1.0 - 0.5 * z) + z2 * ((kG1 + z * kG2) + z2 * (kG3 + z * kG4));
}

// A double within this many of its ulps of a halfway point between floats
// cannot be rounded to float on its own: the short float evaluation errs by
// under 2^-37.4 relative, 2^15.6 ulps (about one value in 2000 is settled by
// the accurate form).
constexpr std::uint64_t kHalfwayWindow = std::uint64_t{1} << 17;
constexpr int kHalfwayShift = 18;
static_assert((std::uint64_t{1} << kHalfwayShift) == 2 * kHalfwayWindow, "the window's width");

// The top bit set exactly when the double with these bits lies within
// kHalfwayWindow of its ulps of a point halfway between two floats: the 29
// bits below a float's last, less the window's start, wrapped to 29 bits,
// less the window's width (a subtraction, not a comparison, as SSE2 compares
// no 64-bit integers).
template <class U>
inline U halfwayFlag(U bits) {
    constexpr std::uint64_t kLow = 0x1fffffffu;
    return (((bits & kLow) - (std::uint64_t{0x10000000u} - kHalfwayWindow)) & kLow) - 2 * kHalfwayWindow;
}

template <class U, class T>
inline U bitsAs(T v) {
    U u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}
template <class T, class U>
inline T fromBitsAs(U u) {
    T v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

// sin and cos of x = q pi/2 + r from s = sin r and c = cos r (q in the low
// bits of the word): the pair swapped for odd q, each sign bit flipped
// where the quadrant makes the value negative. Selected by masks, not
// branches: the quadrants of successive arguments are as good as random.
template <class T, class U>
inline void place(U q, T s, T c, T &sine, T &cosine) {
    const U odd = U{} - (q & 1u);
    const U bs = bitsAs<U>(s), bc = bitsAs<U>(c);
    sine = fromBitsAs<T>(((bs & ~odd) | (bc & odd)) ^ ((q & 2u) << 62));
    cosine = fromBitsAs<T>(((bc & ~odd) | (bs & odd)) ^ (((q + 1u) & 2u) << 62));
}

// The same for one double (the compiler picks branches or selects; the
// negations flip the sign bits as the masks do).
inline void place(std::uint64_t q, double s, double c, double &sine, double &cosine) {
    const double a = (q & 1u) ? c : s, b = (q & 1u) ? s : c;
    sine = (q & 2u) ? -a : a;
    cosine = ((q + 1u) & 2u) ? -b : b;
}

// The short evaluation of a float argument v (in double, tiny < |v| < 64):
// r = v - k pi/2 with pi/2 in two parts (v minus k times the first part is
// exact; for |v| <= pi/4, k = 0 and r = v), the short polynomials, and
// sin v, cos v placed by the quadrant, still in double. doubt has its top
// bit set when a value may not round to the correctly rounded float: r
// within 2^-20 of zero (the two-part reduction loses too much there) or a
// value near a halfway point.
template <class T, class U>
inline void shortFloat(T v, T &sine, T &cosine, U &doubt) {
    const T shifted = v * kTwoOverPi + kRoundShift;
    const T k = shifted - kRoundShift;
    const T r = (v - k * kPio2_1) - k * kPio2_1Tail;
    const T z = r * r;
    place(bitsAs<U>(shifted), sinShortF(r, z), cosShortF(z), sine, cosine);
    const U sign = U{} + (std::uint64_t{1} << 63);
    const T ar = fromBitsAs<T>(bitsAs<U>(r) & ~sign);
    doubt = bitsAs<U>(ar - 0x1p-20) | halfwayFlag(bitsAs<U>(sine)) | halfwayFlag(bitsAs<U>(cosine));
}

// The reduced argument and its exact square, shared by sine and cosine.
template <class T>
struct SquareOf {
    T hi, lo;       // the argument
    PairOf<T> hs;   // split of hi
    T zh, zl;       // hi^2 = zh + zl
};
typedef SquareOf<double> Square;

template <class T>
inline SquareOf<T> square(T hi, T lo) {
    const PairOf<T> hs = split(hi);
    const T zh = hi * hi;
    const T zl = ((hs.hi * hs.hi - zh) + 2.0 * (hs.hi * hs.lo)) + hs.lo * hs.lo;
    return {hi, lo, hs, zh, zl};
}

// sin(hi + lo) as a head and tail, |hi + lo| <= 0.7854 (lo enters as lo
// cos hi, to its z^2 term). The cubic and
// higher terms, a tenth of the result at the end of the range, are formed as
// the exact cube times S1 + z(S2 + ...) summed exactly, and added with a
// two-sum, so only the last rounding counts in full.
template <class T>
inline PairOf<T> sinPair(const SquareOf<T> &s) {
    const PairOf<T> cube = twoProduct(s.hi, s.hs, s.zh, split(s.zh));
    const T cubeLo = cube.lo + s.hi * s.zl;
    const T z = s.zh;
    const T rest = z * (kS2 + z * (kS3 + z * (kS4 + z * (kS5 + z * (kS6 + z * kS7)))));
    const PairOf<T> factor = fastTwoSum(splat<T>(kS1), rest);
    const PairOf<T> third = twoProduct(factor.hi, split(factor.hi), cube.hi, split(cube.hi));
    const T small =
        third.lo + ((cube.hi * factor.lo + cubeLo * factor.hi) + s.lo * ((1.0 - 0.5 * z) + kC1 * (z * z)));
    const PairOf<T> head = fastTwoSum(s.hi, third.hi);
    return fastTwoSum(head.hi, head.lo + small);
}

// cos(hi + lo) as a head and tail, |hi + lo| <= 0.7854 (lo enters as
// -lo sin hi, to its cubic term): 1 - z/2 is split
// into its rounded value and its exact error, and the z^2 C1 term (up to a
// fiftieth of the result) is formed exactly and added with a two-sum.
template <class T>
inline PairOf<T> cosPair(const SquareOf<T> &s) {
    const T z = s.zh;
    const T half = 0.5 * z;
    const T w = 1.0 - half;
    const T e = (1.0 - w) - half;
    const PairOf<T> zs = split(z);
    const PairOf<T> z2 = twoProduct(z, zs, z, zs);
    const T z2Lo = z2.lo + 2.0 * (z * s.zl);
    const PairOf<T> quartic = twoProduct(kC1, Pair{kC1Hi, kC1Lo}, z2.hi, split(z2.hi));
    const T rest = (z2.hi * z) * (kC2 + z * (kC3 + z * (kC4 + z * (kC5 + z * kC6))));
    const T small =
        (e + quartic.lo) + ((kC1 * z2Lo + rest) - (0.5 * s.zl + (s.hi * s.lo) * (1.0 + kS1 * z)));
    const PairOf<T> head = fastTwoSum(w, quartic.hi);
    return fastTwoSum(head.hi, head.lo + small);
}

}  // namespace trig
}  // namespace zenqauv

#endif

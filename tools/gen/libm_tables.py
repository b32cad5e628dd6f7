#!/usr/bin/python3
"""Tables and constants of the library's own atan2, exp, exp10 and tan.

Run: python3 tools/gen/libm_tables.py > /tmp/tables.txt (prints C++ initialisers,
pasted into src/common/libm_atan2.cpp, src/common/libm_exp.cpp and
src/common/libm.h; no argument, no module beyond the standard library).

Printed:
  - atan(i/128) for i = 0..128 as a head and a tail (the head the nearest
    double, the tail the nearest double to the rest);
  - 2^(j/128) for j = 0..127 the same way;
  - ln 2 / 128 in a head of 35 significant bits (so its product with any
    integer below 2^18 is exact) and a rounded tail, and 128 / ln 2;
  - ln 10 as a head and a tail, log10(2)/128 as ln 2/128 is, and
    128/log10(2);
  - pi/2 as a head and a tail, pi/4, 3 pi/4 and pi rounded;
  - the Taylor coefficients 1/n! (exp) and (-1)^n / (2n + 1) (atan) rounded
    to double (the kernels' intervals are so short, |r| <= ln 2 / 256 and
    |u| <= 1/256, that the series' next term is far below an ulp).

tan has no table of its own: it takes the reduction and the sine and cosine
coefficients of the library's sines and cosines (tools/gen/trig_minimax.py,
tools/gen/two_over_pi_bits.py).

Everything is computed in 80-digit decimal arithmetic (Decimal's exp and ln
are correctly rounded; atan from its series after halving the argument
three times), then rounded to double by Python's float(), which rounds
correctly.
"""
from decimal import Decimal as D, getcontext

getcontext().prec = 80


def atan(x):
    # atan x = 2 atan(x / (1 + sqrt(1 + x^2))), three times, then the series.
    halvings = 3
    for _ in range(halvings):
        x = x / (1 + (1 + x * x).sqrt())
    s, term, n, x2 = D(0), x, 0, x * x
    while True:
        t = term / (2 * n + 1)
        s += -t if n % 2 else t
        if abs(t) < D(10) ** -78:
            break
        term *= x2
        n += 1
    return s * (1 << halvings)


def split(v):
    hi = float(v)
    lo = float(v - D(hi))
    return hi, lo


def head_bits(v, bits):
    """v rounded to nearest with at most `bits` significant bits, as a double."""
    import math
    _, ex = math.frexp(float(v))  # v = f 2^ex, f in [0.5, 1)
    scaled = round(v * D(2) ** (bits - ex))
    return math.ldexp(float(scaled), ex - bits)


def hexs(x):
    return float.hex(x)


def main():
    print("// atan(i/128), i = 0..128: head, tail")
    for i in range(129):
        hi, lo = split(atan(D(i) / 128))
        print(f"    {{{hexs(hi)}, {hexs(lo)}}},")
    ln2 = D(2).ln()
    print("// 2^(j/128), j = 0..127: head, tail")
    for j in range(128):
        hi, lo = split((ln2 * j / 128).exp())
        print(f"    {{{hexs(hi)}, {hexs(lo)}}},")
    step = ln2 / 128
    h1 = head_bits(step, 35)
    h2 = float(step - D(h1))
    print(f"// ln 2 / 128 = {hexs(h1)} + {hexs(h2)} (head of 35 bits)")
    print(f"// 128 / ln 2 = {hexs(float(128 / ln2))}")
    ln10 = D(10).ln()
    hi, lo = split(ln10)
    print(f"// ln 10 = {hexs(hi)} + {hexs(lo)}")
    step10 = ln2 / ln10 / 128
    h1 = head_bits(step10, 35)
    h2 = float(step10 - D(h1))
    print(f"// log10 2 / 128 = {hexs(h1)} + {hexs(h2)} (head of 35 bits)")
    print(f"// 128 / log10 2 = {hexs(float(1 / step10))}")
    pi = 4 * atan(D(1))
    hi, lo = split(pi / 2)
    print(f"// pi/2 = {hexs(hi)} + {hexs(lo)}, pi/4 = {hexs(float(pi / 4))}, "
          f"3 pi/4 = {hexs(float(3 * pi / 4))}, pi = {hexs(float(pi))}")
    fact = 1
    for n in range(2, 8):
        fact *= n
        print(f"// 1/{n}! = {hexs(float(D(1) / fact))}")
    for n in range(1, 6):
        print(f"// {'-' if n % 2 else '+'}1/{2 * n + 1} = {hexs(float(D(1) / (2 * n + 1)))}")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Tables and constants of the library's own atan2, exp, exp10 and tan.

Usage: libm_tables.py [BLOCK], BLOCK one of
  atan            atan(i/128) for i = 0..128 as a head and a tail (the head
                  the nearest double, the tail the nearest double to the
                  rest), one {head, tail} a line (src/common/libm_atan2.cpp)
  atan-series     the coefficients (-1)^n / (2n + 1), n = 1..4, of atan u - u
  atan-constants  pi/2 as a head and a tail, pi/4, 3 pi/4 and pi rounded
  exp2            2^(j/128) for j = 0..127 as atan (src/common/libm_exp.cpp)
  exp-constants   128 / ln 2; ln 2 / 128 as a head of 35 significant bits (so
                  that its product with any integer below 2^18 is exact) and
                  a rounded tail; the same for log10(2)/128 and 128/log10(2);
                  ln 10 as a head and a tail
  exp-series      the Taylor coefficients 1/n!, n = 3..6, of e^r
Prints the C++ lines of that block as the file holds them (with no BLOCK,
every block under a comment naming it); tools/gen/regenerate runs it for the
marked blocks. No module beyond the standard library.

The kernels' intervals are so short, |r| <= ln 2 / 256 and |u| <= 1/256,
that the series' next terms are far below an ulp. tan has no table of its
own: it takes the reduction and the sine and cosine coefficients of the
library's sines and cosines (tools/gen/trig_minimax.py,
tools/gen/two_over_pi_bits.py).

Numerics: everything is computed in 80-digit decimal arithmetic (Decimal's
exp and ln are correctly rounded; atan from its series after halving the
argument three times), then rounded to double by Python's float(), which
rounds correctly.
"""
import sys
from decimal import Decimal as D, getcontext

import _named_blocks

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


def constant(name, x):
    return f"constexpr double {name} = {float.hex(x)};"


def pairs(values):
    return ["    {%s, %s}," % tuple(float.hex(x) for x in split(v)) for v in values]


def heads_and_tails(name, v, bits=None):
    hi = head_bits(v, bits) if bits else float(v)
    return [constant(name[0], hi), constant(name[1], float(v - D(hi)))]


LN2 = D(2).ln()
LN10 = D(10).ln()
PI = 4 * atan(D(1))


def exp_constants():
    step10 = LN2 / LN10 / 128
    return ([constant("kInvStep", float(128 / LN2))] +
            heads_and_tails(("kStep1", "kStep2"), LN2 / 128, 35) +
            [constant("kInvStep10", float(1 / step10))] +
            heads_and_tails(("kStep10_1", "kStep10_2"), step10, 35) +
            heads_and_tails(("kLn10Hi", "kLn10Lo"), LN10))


def factorial(n):
    return n * factorial(n - 1) if n > 1 else 1


BLOCKS = {
    "atan": lambda: pairs(atan(D(i) / 128) for i in range(129)),
    "atan-series": lambda: [constant(f"kA{2 * n + 1}", float((-1) ** n * D(1) / (2 * n + 1)))
                            for n in range(1, 5)],
    "atan-constants": lambda: heads_and_tails(("kPio2Hi", "kPio2Lo"), PI / 2) + [
        constant("kPio4", float(PI / 4)), constant("k3Pio4", float(3 * PI / 4)), constant("kPi", float(PI))],
    "exp2": lambda: pairs((LN2 * j / 128).exp() for j in range(128)),
    "exp-constants": exp_constants,
    "exp-series": lambda: [constant(f"kF{n}", float(D(1) / factorial(n))) for n in range(3, 7)],
}


if __name__ == "__main__":
    sys.exit(_named_blocks.main(__file__, BLOCKS, sys.argv[1:]))

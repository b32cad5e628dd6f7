#!/usr/bin/python3
"""Bits of 2/pi for the large-argument reduction, and pi/2 in parts.

Usage: two_over_pi_bits.py [BLOCK], BLOCK one of
  words        2/pi, 64 bits to a word, most significant first (word 0 holds
               the bits of weight 2^-1 .. 2^-64), three words a line
               (src/common/trig_large.cpp)
  pi-over-2    pi/2 as a double pair, head and tail (trig_large.cpp)
  parts        pi/2 as three parts of 33 significant bits and the rest
               rounded to a double (src/common/trig_kernel.h)
  tails        pi/2 less the first part, and less the first two, each
               rounded to a double (trig_kernel.h)
  two-over-pi  2/pi and pi/4 rounded to double (trig_kernel.h)
Prints the C++ lines of that block as the file holds them (with no BLOCK,
every block under a comment naming it); tools/gen/regenerate runs it for the
marked blocks.

Numerics: pi from Machin's formula pi = 16 atan(1/5) - 4 atan(1/239) in
integer arithmetic with 64 guard bits beyond the 1280 bits printed; every
other quantity from it in exact rational arithmetic, rounded to double once
by Python's float(), which rounds correctly. A part of 33 bits is printed
without the trailing zeros of its hexadecimal digits, so that its length
shows.
"""
import sys
from fractions import Fraction

import _named_blocks

WORDS = 20
GUARD = 64
N = 64 * WORDS + GUARD


def atan_inv(m, bits):
    # atan(1/m) * 2^bits, truncated series
    one = 1 << bits
    s, t, k, sign = 0, one // m, 1, 1
    while t:
        s += sign * (t // k)
        t //= m * m
        k += 2
        sign = -sign
    return s


PI = 16 * atan_inv(5, N + 8) - 4 * atan_inv(239, N + 8)  # pi * 2^(N+8)
HALF_PI = Fraction(PI, 1 << (N + 9))


def words():
    two_over_pi = (2 << (2 * N + 8)) // PI  # 2/pi * 2^N
    bits = two_over_pi >> GUARD  # 2/pi * 2^(64 WORDS)
    return [(bits >> (64 * (WORDS - 1 - i))) & ((1 << 64) - 1) for i in range(WORDS)]


def parts():
    # Three parts of 33 significant bits (the leading bit and 32 more),
    # each the rest truncated, then the rest rounded to a double.
    out, rest = [], HALF_PI
    for _ in range(3):
        e = 0
        while Fraction(2) ** e > rest:
            e -= 1
        while Fraction(2) ** (e + 1) <= rest:
            e += 1
        scale = Fraction(2) ** (e - 32)
        p = (rest / scale).__floor__() * scale
        out.append(p)
        rest -= p
    out.append(Fraction(float(rest)))
    assert all(float(p) == p for p in out), "every part is a double"
    return [float(p) for p in out]


def short_hex(x):
    # float.hex without the trailing zeros of the fraction digits
    mantissa, exponent = float.hex(x).split("p")
    return mantissa.rstrip("0").rstrip(".") + "p" + exponent


def constant(name, text):
    return f"constexpr double {name} = {text};"


BLOCKS = {
    "words": lambda: ["    " + ", ".join(f"0x{x:016x}ULL" for x in words()[i:i + 3]) + ","
                      for i in range(0, WORDS, 3)],
    "pi-over-2": lambda: [constant("kPio2Hi", float.hex(float(HALF_PI))),
                          constant("kPio2Lo", float.hex(float(HALF_PI - Fraction(float(HALF_PI)))))],
    "parts": lambda: [constant(f"kPio2_{i + 1}", short_hex(p)) for i, p in enumerate(parts())],
    "tails": lambda: [constant("kPio2_1Tail", float.hex(float(HALF_PI - Fraction(parts()[0])))),
                      constant("kPio2_2Tail", float.hex(float(HALF_PI - sum(map(Fraction, parts()[:2])))))],
    "two-over-pi": lambda: [constant("kTwoOverPi", float.hex(float(1 / HALF_PI))),
                            constant("kPio4", float.hex(float(HALF_PI / 2)))],
}


if __name__ == "__main__":
    sys.exit(_named_blocks.main(__file__, BLOCKS, sys.argv[1:]))

#!/usr/bin/python3
"""Bits of 2/pi for the large-argument reduction, 64 to a word, most
significant first (word 0 holds the bits of weight 2^-1 .. 2^-64).

pi from Machin's formula pi = 16 atan(1/5) - 4 atan(1/239) in integer
arithmetic with 64 guard bits; also prints pi/2 split for the medium range.
"""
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


pi = 16 * atan_inv(5, N + 8) - 4 * atan_inv(239, N + 8)  # pi * 2^(N+8)
two_over_pi = (2 << (2 * N + 8)) // pi  # 2/pi * 2^N
bits = two_over_pi >> GUARD  # 2/pi * 2^(64 WORDS)
words = [(bits >> (64 * (WORDS - 1 - i))) & ((1 << 64) - 1) for i in range(WORDS)]
for i in range(0, WORDS, 3):
    print("    " + ", ".join(f"0x{w:016x}ULL" for w in words[i:i + 3]) + ",")

# pi/2 in parts: three of 33 significant bits, and the rest rounded to a double.
from fractions import Fraction
half_pi = Fraction(pi, 1 << (N + 9))
parts = []
rest = half_pi
for i in range(3):
    e = 0
    while Fraction(2) ** e > rest:
        e -= 1
    while Fraction(2) ** (e + 1) <= rest:
        e += 1
    scale = Fraction(2) ** (e - 32)
    p = (rest / scale).__floor__() * scale
    parts.append(p)
    rest -= p
parts.append(Fraction(float(rest)))
for p in parts:
    print(float.hex(float(p)), float(p) == p)
print("2/pi", float.hex(float(1 / (half_pi))))
# pi/2 as a double pair
h = float(half_pi)
print("pi/2 hi lo", float.hex(h), float.hex(float(half_pi - Fraction(h))))

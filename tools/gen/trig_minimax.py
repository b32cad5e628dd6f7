#!/usr/bin/python3
"""Minimax coefficients of the sine and cosine kernels on |x| <= pi/4.

sin x = x + x^3 (P1 + P2 z + ... + P(n+1) z^n)        z = x^2
cos x = 1 - z/2 + z^2 (P1 + P2 z + ... + P(n+1) z^n)

Usage: trig_minimax.py sin|cos DEGREE PREFIX
  DEGREE is n, the polynomial's degree in z: 5 for the double kernels (the
  short sine D1..D6 and the cosine C1..C6), 6 for the accurate head-and-tail
  sine S1..S7, 3 for the short evaluation of float arguments (F1..F4,
  G1..G4). Prints one C++ constant a line, PREFIX1 = P1 and so on, as
  src/common/trig_kernel.h holds them, and the errors on standard error.
  tools/gen/regenerate runs it for the marked blocks of that file.

Each polynomial minimises the relative error of the whole sine or cosine
(Remez exchange in 60-digit decimal arithmetic, the functions from their
Taylor series), then the coefficients are rounded to the nearest double and
the error of the rounded set is measured again.

Numerics: the target and weight at each point of the 3000-point search grid
do not depend on the coefficients, so each is computed once and kept (the
same 60-digit values, hence the same coefficients: under a second for each
of the five polynomials, where computing them anew took 18 to 30 seconds).
"""
import sys
from decimal import Decimal as D, getcontext

getcontext().prec = 60
DEG = 5  # the polynomial's degree in z, set from the command line
B = D("0.7854") ** 2  # just over (pi/4)^2: the reduction can overshoot by an ulp


def fact(n):
    r = 1
    for i in range(2, n + 1):
        r *= i
    return r


def series(z, first, step_fact):
    # sum over n >= first of (-1)^n z^(n-first) / (2n + step_fact)!
    s, n, zp = D(0), first, D(1)
    while True:
        t = zp / fact(2 * n + step_fact)
        if n % 2:
            t = -t
        s += t
        if abs(t) < D(10) ** -58:
            return s
        zp *= z
        n += 1


def sqrt(z):
    return z.sqrt()


def sin_(x):
    return x + x ** 3 * series(x * x, 1, 1)


def cos_(x):
    return 1 - x * x / 2 + (x * x) ** 2 * series(x * x, 2, 0)


def memo(fn):
    # fn(z) for a Decimal z, computed once per z (same context, same value)
    seen = {}

    def kept(z):
        if z not in seen:
            seen[z] = fn(z)
        return seen[z]
    return kept


KINDS = {
    # target f(z), weight w(z): relative error = w (P - f)
    "sin": (memo(lambda z: series(z, 1, 1)),
            memo(lambda z: (sqrt(z) ** 3 / sin_(sqrt(z))) if z > 0 else D(0))),
    "cos": (memo(lambda z: series(z, 2, 0)), memo(lambda z: z * z / cos_(sqrt(z)))),
}


def solve(a, b):
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        for r in range(n):
            if r != c:
                f = m[r][c] / m[c][c]
                for k in range(c, n + 1):
                    m[r][k] -= f * m[c][k]
    return [m[i][n] / m[i][i] for i in range(n)]


def poly(c, z):
    s = D(0)
    for a in reversed(c):
        s = s * z + a
    return s


def err(kind, c, z):
    f, w = KINDS[kind]
    return w(z) * (poly(c, z) - f(z))


def extrema(kind, c, deg=DEG, grid=3000):
    zs = [B * i / grid for i in range(1, grid + 1)]
    es = [err(kind, c, z) for z in zs]
    segs, cur = [], [0]
    for i in range(1, len(zs)):
        if (es[i] >= 0) == (es[cur[0]] >= 0):
            cur.append(i)
        else:
            segs.append(cur)
            cur = [i]
    segs.append(cur)
    picks = [max(s, key=lambda i: abs(es[i])) for s in segs]
    while len(picks) > deg + 2:  # drop the smaller end
        if abs(es[picks[0]]) < abs(es[picks[-1]]):
            picks.pop(0)
        else:
            picks.pop()
    return [zs[i] for i in picks], max(abs(e) for e in es)


def remez(kind, fixed):
    """Best coefficients after the fixed leading ones (already doubles)."""
    f, w = KINDS[kind]
    free = DEG + 1 - len(fixed)
    n = free + 1
    import math
    ref = [B * D((1 - math.cos(math.pi * (i + 0.5) / n)) / 2) for i in range(n)]
    shift = lambda z: sum(a * z ** j for j, a in enumerate(fixed))
    k = len(fixed)
    for _ in range(12):
        a = [[z ** (k + j) for j in range(free)] + [D((-1) ** i) / w(z)] for i, z in enumerate(ref)]
        sol = solve(a, [f(z) - shift(z) for z in ref])
        c = list(fixed) + sol[:-1]
        new, emax = extrema(kind, c, n - 2)
        if len(new) == n:
            ref = new
    return c, emax


def main(argv):
    global DEG
    if len(argv) != 3 or argv[0] not in KINDS or not argv[1].isdigit():
        sys.stderr.write("usage: trig_minimax.py sin|cos DEGREE PREFIX\n")
        return 2
    kind, DEG, prefix = argv[0], int(argv[1]), argv[2]
    c, emax = remez(kind, [])
    # Round one coefficient at a time, re-fitting the later ones to
    # absorb the rounding of those before them.
    rounded = []
    for i in range(DEG + 1):
        ci, _ = remez(kind, [D(x) for x in rounded]) if i else (c, emax)
        rounded.append(float(ci[i]))
    _, er = extrema(kind, [D(x) for x in rounded])
    sys.stderr.write(f"{kind} degree {DEG}: minimax relative error {float(emax):.3e} "
                     f"(2^{float(emax.ln() / D(2).ln()):.2f}), with double coefficients "
                     f"{float(er):.3e}\n")
    for i, x in enumerate(rounded):
        print(f"constexpr double {prefix}{i + 1} = {float.hex(x)};")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/python3
"""Minimax coefficients of the sine and cosine kernels on |x| <= pi/4.

sin x = x + x^3 (D1 + D2 z + ... + D6 z^5)        z = x^2
cos x = 1 - z/2 + z^2 (C1 + C2 z + ... + C6 z^5)

By default the double kernels' (degree 5 in z for both); TRIG_DEGREES=6,5
gives the accurate head-and-tail sine S1..S7, TRIG_FLOAT=1 the short float
evaluation's.

Each polynomial minimises the relative error of the whole sine or cosine
(Remez exchange in 60-digit decimal arithmetic, the functions from their
Taylor series), then the coefficients are rounded to the nearest double and
the error of the rounded set is measured again. Prints C++ initialisers.
"""
from decimal import Decimal as D, getcontext

getcontext().prec = 60
DEGREES = {"sin": 5, "cos": 5}  # polynomial degree in z (the double kernels)
import os
if os.environ.get("TRIG_FLOAT"):  # the short evaluation of float arguments
    DEGREES = {"sin": 3, "cos": 3}
if os.environ.get("TRIG_DEGREES"):  # "sin,cos", to try other lengths
    DEGREES = dict(zip(("sin", "cos"), map(int, os.environ["TRIG_DEGREES"].split(","))))
DEG = 5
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


KINDS = {
    # target f(z), weight w(z): relative error = w (P - f)
    "sin": (lambda z: series(z, 1, 1), lambda z: (sqrt(z) ** 3 / sin_(sqrt(z))) if z > 0 else D(0)),
    "cos": (lambda z: series(z, 2, 0), lambda z: z * z / cos_(sqrt(z))),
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


def main():
    import struct
    global DEG
    for kind in ("sin", "cos"):
        DEG = DEGREES[kind]
        c, emax = remez(kind, [])
        # Round one coefficient at a time, re-fitting the later ones to
        # absorb the rounding of those before them.
        rounded = []
        for i in range(DEG + 1):
            ci, _ = remez(kind, [D(x) for x in rounded]) if i else (c, emax)
            rounded.append(float(ci[i]))
        _, er = extrema(kind, [D(x) for x in rounded])
        print(f"// {kind}: minimax relative error {float(emax):.3e} "
              f"(2^{float(emax.ln() / D(2).ln()):.2f}), with double coefficients {float(er):.3e}")
        for i, x in enumerate(rounded):
            print(f"    {float.hex(x)},  // {x!r}")


if __name__ == "__main__":
    main()

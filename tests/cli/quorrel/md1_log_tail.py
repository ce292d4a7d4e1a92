#!/usr/bin/env python3
"""ln(1 - F) of the stationary M/D/1 wait, from Erlang's formula at high
precision, against quorrel -queue -log.

  F(x) = (1 - rho) sum_{k=0}^{floor(x/s)} e^{lam (x - k s)} (-lam (x - k s))^k / k!

for Poisson arrivals of rate lam and service s, rho = lam s. The sum
alternates with terms near e^{lam x}: it is taken in decimal arithmetic
with enough digits for them and for the tail.

  md1_log_tail.py LAM S X          prints "%10.6f %12.8f" of X and ln(1 - F)
  md1_log_tail.py QUORREL          checks quorrel on the table below; prints
                                   "ok" or the faults
"""
import math
import subprocess
import sys
from decimal import Decimal, getcontext

# (lam, x) with s = 1: up to far into the tail, and where the tables of the
# recurrence lose their digits.
CASES = [(0.9, 160), (0.9, 180), (0.9, 250), (0.5, 100), (0.5, 300), (0.5, 400),
         (0.99, 300), (0.99, 480), (0.99, 600), (0.2, 200)]


def decay(rho):
    """theta > 0 with rho (e^theta - 1) = theta: the tail falls as e^{-theta x / s}."""
    lo, hi = 0.0, 1.0
    while rho * (math.exp(hi) - 1) <= hi:
        hi *= 2
    for _ in range(200):
        mid = (lo + hi) / 2
        lo, hi = (mid, hi) if rho * (math.exp(mid) - 1) <= mid else (lo, mid)
    return hi


def log_tail(lam, s, x):
    # Terms reach e^{2 lam x} and the tail falls near e^{-theta x / s}.
    digits = (2 * lam * x + decay(lam * s) * x / s) / math.log(10) + 60
    getcontext().prec = int(digits)
    lam, s, x = Decimal(repr(lam)), Decimal(repr(s)), Decimal(repr(x))
    rho = lam * s
    total = Decimal(0)
    fact = Decimal(1)
    e = (lam * x).exp()  # e^{lam (x - k s)}, k = 0
    r = (-lam * s).exp()
    k = 0
    while k * s <= x:
        if k > 0:
            fact *= k
            e *= r
        u = lam * (x - k * s)
        total += e * (-u) ** k / fact
        k += 1
    F = (1 - rho) * total
    return (1 - F).ln()


def line(x, v):
    return "%10.6f %12.8f" % (x, v)


def main():
    if len(sys.argv) == 4:
        lam, s, x = (float(a) for a in sys.argv[1:])
        print(line(x, float(log_tail(lam, s, x))))
        return
    faults = []
    for lam, x in CASES:
        want = line(x, float(log_tail(lam, 1.0, x)))
        r = subprocess.run([sys.argv[1], "-xval", str(x), "-queue", "-log"],
                           input=f"{lam}\n0 1\n0.0\n1.0\n-1\n", capture_output=True, text=True)
        if r.stdout.strip("\n") != want or r.stderr or r.returncode != 0:
            faults.append(f"lam {lam} x {x}: {r.stdout!r} {r.stderr!r}, want {want!r}")
    print("\n".join(faults) if faults else "ok")


if __name__ == "__main__":
    main()

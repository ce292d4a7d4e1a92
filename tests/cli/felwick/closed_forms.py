#!/usr/bin/env python3
"""Mean numbers in system of the queues the stochastic rows run, worked
apart from the programs:
  closed_forms.py erlang-c C LAMBDA MU   M/M/c (Erlang C)
  closed_forms.py pk LAMBDA MEAN VAR     M/G/1 (Pollaczek-Khinchine)
prints L with six decimals."""
import math
import sys


def erlang_c(c, lam, mu):
    a = lam / mu
    rho = a / c
    # Terms a^k / k! summed in logs' stead by a running product.
    term, total = 1.0, 1.0
    for k in range(1, c):
        term *= a / k
        total += term
    last = term * a / c / (1 - rho)  # a^c / c! / (1 - rho)
    wait = last / (total + last)
    return wait * rho / (1 - rho) + a


def pk(lam, mean, var):
    rho = lam * mean
    return rho + lam * lam * (var + mean * mean) / (2 * (1 - rho))


kind = sys.argv[1]
v = [float(x) for x in sys.argv[2:]]
print("%.6f" % (erlang_c(int(v[0]), v[1], v[2]) if kind == "erlang-c" else pk(*v)))

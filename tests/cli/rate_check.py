#!/usr/bin/env python3
"""Checks the count of a G p source against its closed form.

usage: rate_check.py P T  (the simulator's output on standard input)

Intervals of G p are 1 + a geometric count (P(X >= k) = p^k): mean 1/(1-p),
variance p/(1-p)^2. By renewal, the firings in T time units number about
(1-p) T with variance T p (1-p). Takes the first count of a line
"R_<t>[...] = N" or "Number of generated customers : N" and prints whether
it lies within 5 standard deviations of (1-p) T.
"""
import math
import re
import sys

p, horizon = float(sys.argv[1]), float(sys.argv[2])
text = sys.stdin.read()
m = re.search(r"^R_\d+\[\d+\] =\s*(\d+)|Number of generated customers : (\d+)", text, re.M)
if not m:
    sys.exit("no source count in:\n" + text)
n = int(m.group(1) or m.group(2))
mean = (1 - p) * horizon
sd = math.sqrt(horizon * p * (1 - p))
if abs(n - mean) <= 5 * sd:
    print(f"G {p}: {horizon:g} units within 5 sd of rate {1 - p:g}")
else:
    print(f"G {p}: {n} firings in {horizon:g} units, expected {mean:g} +- {5 * sd:g}")
    sys.exit(1)

#!/usr/bin/env python3
"""stelvic's stationary average on two queues routed by a period of P
customers (1, 2, outside, 1, 2, outside, ...): wall time and peak memory
against P, with growth exponents; with an older build, both run in
interleaved pairs. Each of the P phases solves a system of P equations whose
every coefficient is a series: the time grows about as P^4.

Usage: growth.py BIN_DIR [OLD_BIN_DIR] [REPS]"""
import os
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "common"))
from fit_growth import builds_and_reps, measure  # noqa: E402

builds, reps = builds_and_reps(sys.argv)

with tempfile.TemporaryDirectory() as work:
    def data(p):
        path = os.path.join(work, f"st{p}.dat")
        with open(path, "w") as f:
            print(0.5, 2, 1.0, 0.5, 1, 1, p, *[(1, 2, 0)[i % 3] for i in range(p)], file=f)
        return path

    print("two queues, routing period P:")
    measure(builds, [25, 50, 100, 200],
            lambda b, p: ([os.path.join(b, "stelvic"), "-f", data(p)], None), reps, "P")

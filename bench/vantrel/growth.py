#!/usr/bin/env python3
"""vantrel on configurations of N sessions over N / 4 switches of size 4,
each session crossing two switches: wall time and peak memory against N,
with growth exponents; with an older build, both run in interleaved pairs.
The model written grows as the crossings, linearly in N.

Usage: growth.py BIN_DIR [OLD_BIN_DIR] [REPS]
       growth.py -gen N > config.cfg"""
import os
import sys
import tempfile


def config(n):
    w = max(1, n // 4)
    out = [str(w)] + ["4 3 5"] * w + [str(n)]
    for s in range(n):
        a, b = s % w, (s + 1 + s // w) % w
        if b == a:
            b = (a + 1) % w
        hops = [(a, s % 4 + 1, (s // 4) % 4 + 1)] + ([(b, (s // 2) % 4 + 1, (s // 8) % 4 + 1)] if w > 1 else [])
        out.append(f"E 1.0 {len(hops)}")
        out += [f"{k + 1} {i} {o}" for k, i, o in hops]
    return "\n".join(out) + "\n"


if len(sys.argv) == 3 and sys.argv[1] == "-gen":
    sys.stdout.write(config(int(sys.argv[2])))
    sys.exit(0)

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "common"))
from fit_growth import builds_and_reps, measure  # noqa: E402

builds, reps = builds_and_reps(sys.argv)

with tempfile.TemporaryDirectory() as work:
    def cfg(n):
        path = os.path.join(work, f"c{n}.cfg")
        if not os.path.exists(path):
            with open(path, "w") as f:
                f.write(config(n))
        return path

    print("N sessions over N/4 switches of size 4, two crossings a session:")
    measure(builds, [1024, 2048, 4096],
            lambda b, n: ([os.path.join(b, "vantrel"), "-f", cfg(n), "-o", os.path.join(work, "m.qn")], None),
            reps, "N", base=1)

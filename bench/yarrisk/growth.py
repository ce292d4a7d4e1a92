#!/usr/bin/env python3
"""yarrisk's in-process run: time and peak memory against the graph's size
at a short run (-nevt 10), then against the run length at a fixed size, with
growth exponents; with an older build, both run in interleaved pairs.

Its date and draw tables hold min(run length, buffer size) rows: memory grows
with transitions times that, not with transitions times the buffer size.

Usage: growth.py BIN_DIR [OLD_BIN_DIR] [REPS]"""
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "common"))
from fit_growth import builds_and_reps, measure  # noqa: E402

builds, reps = builds_and_reps(sys.argv)

with tempfile.TemporaryDirectory() as work:
    def graph(n):
        path = os.path.join(work, f"g{n}.egl")
        if not os.path.exists(path):
            with open(path, "w") as f:
                subprocess.run([sys.executable, os.path.join(here, "gen_graph.py"), str(n)], stdout=f, check=True)
        return path

    print("random graphs of N transitions (about 3N places), -nevt 10:")
    measure(builds, [5000, 20000, 80000],
            lambda b, n: ([os.path.join(b, "yarrisk"), "-f", graph(n), "-nevt", "10"], None), reps, "N")
    print("20,000 transitions, -nevt n (buffer 1024):")
    measure(builds, [8, 64, 512],
            lambda b, n: ([os.path.join(b, "yarrisk"), "-f", graph(20000), "-nevt", str(n)], None), reps, "n", base=0)

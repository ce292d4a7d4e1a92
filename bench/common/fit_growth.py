"""Growth exponents of a program's wall time and peak resident memory.

Each size's command runs REPS times; with a second build the two run in
interleaved pairs (old, new, old, new, ...) so that a change in the load
moves both. The figures are medians; the exponent is the least-squares slope
of log(figure) against log(size), so 1 is linear and 2 quadratic.
"""

import math
import os
import statistics
import subprocess
import time


def run_once(argv, stdin_path=None):
    """Wall seconds and peak resident MB of one run (its output dropped)."""
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    try:
        t0 = time.perf_counter()
        p = subprocess.Popen(argv, stdin=stdin, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(p.pid, 0)
        t1 = time.perf_counter()
    finally:
        if stdin_path:
            stdin.close()
    p.returncode = os.waitstatus_to_exitcode(status)
    return t1 - t0, usage.ru_maxrss / 1024.0, p.returncode


def slope(xs, ys):
    lx = [math.log(x) for x in xs]
    ly = [math.log(max(y, 1e-9)) for y in ys]
    mx, my = statistics.mean(lx), statistics.mean(ly)
    den = sum((a - mx) ** 2 for a in lx)
    return sum((a - mx) * (b - my) for a, b in zip(lx, ly)) / den if den else float("nan")


def measure(builds, sizes, command, reps, label="size", base=None):
    """builds: [(name, bin_dir)]; command(bin_dir, size) -> (argv, stdin or
    None). Prints a row per size and build, then the exponents. With base,
    a size whose run is all fixed cost (a program's own few MB): the memory
    exponent is then also given for the peak above that run's."""
    figures = {name: [] for name, _ in builds}
    floor = {}
    if base is not None:
        for name, bin_dir in builds:
            argv, stdin = command(bin_dir, base)
            floor[name] = statistics.median(run_once(argv, stdin)[1] for _ in range(reps))
            print(f"{label} {base:>9} {name}: {floor[name]:9.1f} MB peak resident (fixed cost)")
    for n in sizes:
        runs = {name: [] for name, _ in builds}
        for _ in range(reps):
            for name, bin_dir in builds:
                argv, stdin = command(bin_dir, n)
                runs[name].append(run_once(argv, stdin))
        for name, _ in builds:
            t = statistics.median(r[0] for r in runs[name])
            m = statistics.median(r[1] for r in runs[name])
            status = sorted({r[2] for r in runs[name]})
            figures[name].append((t, m))
            print(f"{label} {n:>9} {name}: {t:9.3f} s (range {min(r[0] for r in runs[name]):.3f}"
                  f"-{max(r[0] for r in runs[name]):.3f}), {m:9.1f} MB peak resident,"
                  f" status {','.join(map(str, status))}", flush=True)
    for name, _ in builds:
        ts = [f[0] for f in figures[name]]
        ms = [f[1] for f in figures[name]]
        above = ""
        if name in floor:
            above = f", above the fixed cost {slope(sizes, [max(m - floor[name], 0.01) for m in ms]):.2f}"
        print(f"growth exponent {name}: time {slope(sizes, ts):.2f}, peak memory {slope(sizes, ms):.2f}{above}"
              f" ({label} {sizes[0]} to {sizes[-1]})")
    return figures


def builds_and_reps(argv):
    """The builds to measure and the repetitions, from a script's
    "BIN_DIR [OLD_BIN_DIR] [REPS]": with an older build, both in turn."""
    builds = [("build", argv[1])]
    if len(argv) > 2 and argv[2]:
        builds = [("old", argv[2]), ("new", argv[1])]
    reps = int(argv[3]) if len(argv) > 3 else 3
    return builds, reps

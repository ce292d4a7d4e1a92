#!/usr/bin/env python3
"""How a program's time and peak memory grow with its input: runs it at
sizes four times apart, each size several times (in turn with an older
build's program when one is given), and prints the medians and the growth
exponents, the slopes of log(time) and log(memory) against log(size) fitted
over the sizes. Time is CPU time (user and system: a loaded machine moves
it less than the wall time), memory the peak resident size of the run (GNU time's
%M, from getrusage of its child), and the exponent is fitted to what the run holds above the
program's own start (its peak on "-v").

  run.py CASE BIN_DIR [OLD_BIN_DIR] [REPS]

CASE:
  dormund    `dormund -matrix -sparse` on a marked ring (each transition fed
             by the previous one and by itself): two entries a row;
             2,000 to 128,000 transitions
  xandrel    `xandrel -t line`, `cycle` and `star`, 3,125 to 3,200,000 nodes
  orvillan   orvillan on a ring joined to its two nearest neighbours each
             way (degree 4), 512 to 4,096 nodes (8,192 columns: 2^25
             cells, the most a heap may hold)

An older build runs only the sizes it manages in a few seconds (stated in
the table); its exponents are fitted over those.
"""
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from fit_growth import slope  # noqa: E402


def ring_egl(n):
    lines = [f"Size <- {n}"]
    lines += [f"{i} C 1.0 , {i % n + 1} C 1.0 1 0.0 , {i} C 0.0 1 0.0 ;" for i in range(1, n + 1)]
    return "\n".join(lines) + "\n"


def degree4_ig(n):
    lines = ["sp", str(n), " ".join(["1"] * n)]
    for i in range(n):
        for d in (1, 2):
            lines += [f"{i} {(i + d) % n}", f"{(i + d) % n} {i}"]
    return "\n".join(lines) + "\n"


# name -> (program, sizes, the largest size an older build runs, series),
# each series (label, input writer or None, arguments with {f} and {n}).
CASES = {
    "dormund": ("dormund", [2000, 8000, 32000, 128000], 8000,
                [("ring -matrix -sparse", ring_egl, ["-f", "{f}", "-matrix", "-sparse"])]),
    "xandrel": ("xandrel", [3125, 12500, 50000, 200000, 800000, 3200000], 12500,
                [(f"-t {t}", None, ["-t", t, "-s", "{n}"]) for t in ("line", "cycle", "star")]),
    "orvillan": ("orvillan", [512, 1024, 2048, 4096], 4096,
                 [("degree 4", degree4_ig, ["-f", "{f}"])]),
}


def run(cmd):
    """CPU seconds (user and system) and peak resident KB of one run, output
    to /dev/null. The peak comes from /usr/bin/time: a child forked from
    this script would count the script's own pages, from before its exec;
    the CPU time, to the microsecond, from waiting for /usr/bin/time, which
    counts the program it waited for."""
    with tempfile.NamedTemporaryFile("r") as report, tempfile.TemporaryFile() as err:
        p = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", report.name] + cmd,
                             stdout=subprocess.DEVNULL, stderr=err)
        _, status, usage = os.wait4(p.pid, 0)
        p.returncode = os.waitstatus_to_exitcode(status)
        if p.returncode != 0:
            err.seek(0)
            sys.exit(f"{' '.join(cmd)}: status {p.returncode}: {err.read().decode()}")
        kb = int(report.read().split()[-1])
    return usage.ru_utime + usage.ru_stime, kb


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in CASES:
        sys.exit(__doc__)
    case, bin_dir = sys.argv[1], sys.argv[2]
    old_dir = sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] else None
    reps = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    prog, sizes, old_max, series = CASES[case]
    builds = [("new", os.path.join(bin_dir, prog))]
    if old_dir:
        builds.append(("old", os.path.join(old_dir, prog)))
    # What a run costs before any work: the program's "-v".
    start_up = {name: [run([path, "-v"]) for _ in range(5)] for name, path in builds}
    base_t = {name: statistics.median(t for t, _ in v) for name, v in start_up.items()}
    base = {name: statistics.median(kb for _, kb in v) for name, v in start_up.items()}
    with tempfile.TemporaryDirectory() as work:
        for label, writer, args in series:
            print(f"{prog} {label}" + (f" (old build up to {old_max:,})" if old_dir else ""))
            print(f"  {'size':>9} " + "".join(f"{name + ' CPU s':>10} {name + ' MB':>9} " for name, _ in builds))
            got = {name: ([], [], []) for name, _ in builds}
            for n in sizes:
                path = os.path.join(work, "in")
                if writer:
                    with open(path, "w") as f:
                        f.write(writer(n))
                cmd_args = [a.format(f=path, n=n) for a in args]
                times = {name: [] for name, _ in builds}
                mems = {name: [] for name, _ in builds}
                for _ in range(reps):
                    for name, binary in builds:
                        if name == "old" and n > old_max:
                            continue
                        t, kb = run([binary] + cmd_args)
                        times[name].append(t)
                        mems[name].append(kb)
                row = f"  {n:>9,} "
                for name, _ in builds:
                    if times[name]:
                        t, kb = statistics.median(times[name]), max(mems[name])
                        got[name][0].append(n)
                        got[name][1].append(max(t - base_t[name], 1e-4))
                        got[name][2].append(kb - base[name])
                        row += f"{t:>10.3f} {kb / 1024:>9.1f} "
                    else:
                        row += f"{'-':>10} {'-':>9} "
                print(row)
            for name, _ in builds:
                ns, ts, ms = got[name]
                if len(ns) < 2:
                    continue
                # Below a megabyte above the start, the allocator's steps
                # are all a fit would see.
                if max(ms) < 1024:
                    memory = f"flat (within 1 MB of {base[name] / 1024:.1f} MB at start)"
                else:
                    ms = [max(m, 1) for m in ms]
                    memory = f"{slope(ns, ms):.2f} (above {base[name] / 1024:.1f} MB at start)"
                print(f"  {name}, {label}: growth exponent over {len(ns)} sizes: time {slope(ns, ts):.2f} "
                      f"(above {base_t[name]:.3f} s at start), memory {memory}")


if __name__ == "__main__":
    main()

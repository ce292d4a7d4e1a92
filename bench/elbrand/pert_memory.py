#!/usr/bin/env python3
"""elbrand's PERT runs on random task graphs growing by factors of two, a
short run each (-nevt 10): peak resident memory per size and its growth
exponent (the slope of log memory over log tasks, least squares), and the
memory per task at the largest size. With a second bin folder (an older
build), both run interleaved on the same graphs and their outputs are
compared.

usage: pert_memory.py BIN [OLD_BIN] [SIZES...]   (default sizes 2500 5000 10000 20000)
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "common"))
from fit_growth import slope  # noqa: E402

GEN = os.path.join(HERE, "..", "taskgraph", "gen_tgl.py")


def peak(binary, path):
    """(peak resident KB, stdout) of one run."""
    with tempfile.TemporaryFile() as out:
        pid = os.fork()
        if pid == 0:
            os.dup2(out.fileno(), 1)
            os.execv(binary, [binary, "-f", path, "-nevt", "10"])
        _, status, usage = os.wait4(pid, 0)
        if status != 0:
            sys.exit("%s failed on %s" % (binary, path))
        out.seek(0)
        return usage.ru_maxrss, out.read()


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    bins = [("new", args.pop(0))]
    if args and not args[0].isdigit():
        bins.append(("old", args.pop(0)))
    sizes = [int(a) for a in args] or [2500, 5000, 10000, 20000]
    if len(sizes) < 3:
        sys.exit("pert_memory.py: three sizes at least")
    mem = {name: [] for name, _ in bins}
    with tempfile.TemporaryDirectory() as work:
        for n in sizes:
            path = os.path.join(work, "p%d.tgl" % n)
            with open(path, "w") as f:
                subprocess.run([sys.executable, GEN, "pert", str(n), str(4 * n)], stdout=f, check=True)
            outs = {}
            for name, b in bins:
                kb, outs[name] = peak(os.path.join(b, "elbrand"), path)
                mem[name].append(kb)
            same = "" if len(outs) < 2 else (", outputs identical" if outs["new"] == outs["old"]
                                             else ", OUTPUTS DIFFER")
            print("%6d tasks: " % n + ", ".join("%s %.1f MB" % (name, mem[name][-1] / 1024.0)
                                                for name, _ in bins) + same)
    for name, _ in bins:
        print("%s: peak memory grows as tasks^%.2f; %.0f bytes a task at %d tasks"
              % (name, slope(sizes, mem[name]), mem[name][-1] * 1024.0 / sizes[-1], sizes[-1]))


if __name__ == "__main__":
    main()

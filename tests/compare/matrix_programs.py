#!/usr/bin/env python3
"""Runs two builds of tormial and umbrisk on the same inputs and reports
every difference in standard output, standard error or exit status.

  matrix_programs.py OLD_BIN NEW_BIN [RANDOM_MODELS [SEED]]

tormial: the CLI fixtures and examples (PNL through OLD_BIN's prennic), and
RANDOM_MODELS (default 300) random free-choice nets of random_check.py's
plain kind and as many of its sparse kind, each plain, with "-zel" and with
"-number". umbrisk: the CLI fixtures and the example under seven option
sets, and RANDOM_MODELS random matrices (some with a vector, some with
stray text, entries split over lines) under the same sets."""
import glob
import os
import random
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests/cli/tormial/fixtures"))
import random_check  # noqa: E402  (the generator of the tormial tests)

UMBRISK_OPTIONS = [[], ["-transient"], ["-cycles"], ["-precision", "10"],
                   ["-precision", "100", "-debug"], ["-transient", "-cycles"],
                   ["-transient", "-precision", "10"]]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    old, new = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 300
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    runs = {"tormial": 0, "umbrisk": 0}
    differences = 0

    def compare(prog, args, data, label):
        nonlocal differences
        runs[prog] += 1
        outs = []
        for d in (old, new):
            p = subprocess.run([os.path.join(d, prog)] + args, input=data, capture_output=True)
            outs.append((p.returncode, p.stdout, p.stderr))
        if outs[0] != outs[1]:
            differences += 1
            print("differs: %s %s on %s" % (prog, " ".join(args), label))

    def prennic(text):
        return subprocess.run([os.path.join(old, "prennic")], input=text,
                              capture_output=True).stdout

    def tormial(fc, label):
        for args in ([], ["-zel"], ["-number"]):
            compare("tormial", args, fc, label)

    for f in sorted(glob.glob(os.path.join(ROOT, "tests/cli/tormial/fixtures/*"))
                    + glob.glob(os.path.join(ROOT, "examples/*.fc"))
                    + glob.glob(os.path.join(ROOT, "examples/*.pnl"))):
        if f.endswith(".py"):
            continue
        data = open(f, "rb").read()
        tormial(prennic(data) if f.endswith(".pnl") else data, f)
    for sparse in (False, True):
        rng = random.Random(seed * 2 + sparse)
        for i in range(count):
            nt, places, marking = random_check.random_net(rng, sparse)
            tormial(prennic(random_check.pnl(nt, places, marking).encode()),
                    "random net %d %s" % (i, "--sparse" if sparse else ""))

    for f in sorted(glob.glob(os.path.join(ROOT, "tests/cli/umbrisk/fixtures/*"))
                    + glob.glob(os.path.join(ROOT, "examples/cell.txt"))):
        data = open(f, "rb").read()
        for args in UMBRISK_OPTIONS:
            compare("umbrisk", args, data, f)
    rng = random.Random(seed)
    for i in range(count):
        n = rng.randint(1, 7)
        words = [str(n)] + [rng.choice(["eps", "eps", str(rng.randint(-9, 9)),
                                        "%.2f" % rng.uniform(-5, 5)]) for _ in range(n * n)]
        if rng.random() < 0.5:
            words += [rng.choice(["0", "1", "eps"]) for _ in range(n)]
        if rng.random() < 0.1:
            words.append(rng.choice(["x", "7", "eps"]))
        text = "".join(w + ("\n" if rng.random() < 0.3 else " ") for w in words).encode()
        for args in UMBRISK_OPTIONS:
            compare("umbrisk", args, text, "random matrix %d" % i)

    print("tormial: %d runs; umbrisk: %d runs; %d differ" % (runs["tormial"], runs["umbrisk"],
                                                             differences))
    sys.exit(1 if differences else 0)


if __name__ == "__main__":
    main()

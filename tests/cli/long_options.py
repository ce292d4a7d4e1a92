#!/usr/bin/env python3
"""Every program answers "--help" as it answers "-h", and "--version" as "-v".

usage: long_options.py --bin DIR PROGRAM...
Each program runs in an empty folder with empty standard input, once with the
short word and once with the long one; standard output, standard error and
the exit status must agree. Where the short word is no option of the program
(it is skipped with a warning), the long one must be skipped alike, its
warning naming the long word."""
import argparse
import os
import subprocess
import sys
import tempfile

PAIRS = (("-h", "--help"), ("-v", "--version"))


def run(bindir, prog, word):
    with tempfile.TemporaryDirectory() as scratch:
        r = subprocess.run([os.path.join(bindir, prog), word], stdin=subprocess.DEVNULL,
                           capture_output=True, cwd=scratch, timeout=60)
    return r.stdout, r.stderr, r.returncode


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("programs", nargs="+")
    a = ap.parse_args()
    a.bin = os.path.abspath(a.bin)
    bad = []
    for prog in a.programs:
        for short, long_word in PAIRS:
            out, err, rc = run(a.bin, prog, short)
            skipped = f"{prog}: warning: unknown option {short} (skipped)\n".encode()
            said = f"{prog}: warning: unknown option {long_word} (skipped)\n".encode()
            err = err.replace(skipped, said)
            got = run(a.bin, prog, long_word)
            if got != (out, err, rc):
                bad.append(f"{prog} {long_word}: {got!r}\n    expected (as {short}): {(out, err, rc)!r}")
    for b in bad:
        print(b)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

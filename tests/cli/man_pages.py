#!/usr/bin/env python3
"""An install holds the manual and the documentation.

usage: man_pages.py --root PROJECT_DIR --build BUILD_DIR --scratch DIR
Installs the build into a fresh prefix, then checks that every program page
of docs/programs is a manual page of section 1 and every format page of
docs/formats one of section 5 (orv-<format>), that README, the pages and the
examples are under share/doc/orv, and that "man -l" renders quanter's page
with the command line of docs/programs/quanter.md as its synopsis."""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--build", required=True)
    ap.add_argument("--scratch", required=True)
    a = ap.parse_args()
    prefix = os.path.abspath(a.scratch)
    shutil.rmtree(prefix, ignore_errors=True)
    subprocess.run(["cmake", "--install", a.build, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)
    errors = []
    share = os.path.join(prefix, "share")
    for md in glob.glob(os.path.join(a.root, "docs", "programs", "*.md")):
        name = os.path.splitext(os.path.basename(md))[0]
        if not os.path.isfile(os.path.join(share, "man", "man1", name + ".1")):
            errors.append(f"no manual page {name}(1)")
    for md in glob.glob(os.path.join(a.root, "docs", "formats", "*.md")):
        name = "orv-" + os.path.splitext(os.path.basename(md))[0]
        if not os.path.isfile(os.path.join(share, "man", "man5", name + ".5")):
            errors.append(f"no manual page {name}(5)")
    doc = os.path.join(share, "doc", "orv")
    for rel in ["README.md", "docs/tutorial.md", "docs/formats.md", "docs/programs/quanter.md",
                "docs/formats/pnl.md", "examples/workshop.pnl"]:
        if not os.path.isfile(os.path.join(doc, rel)):
            errors.append(f"share/doc/orv/{rel} is not installed")

    page = open(os.path.join(a.root, "docs", "programs", "quanter.md"), encoding="utf-8").read()
    synopsis = re.search(r"## Command line\n\n```text\n(.*)\n```", page).group(1)
    env = dict(os.environ, MANWIDTH="200", MANPAGER="cat", LC_ALL="C.UTF-8")
    run = subprocess.run(["man", "-l", os.path.join(share, "man", "man1", "quanter.1")],
                         capture_output=True, text=True, env=env)
    lines = [l.strip() for l in run.stdout.splitlines() if l.strip()]
    if run.returncode != 0:
        errors.append(f"man -l quanter.1 ended with {run.returncode}: {run.stderr}")
    elif "SYNOPSIS" not in lines or lines[lines.index("SYNOPSIS") + 1] != synopsis:
        errors.append("man -l quanter.1 does not show the synopsis " + repr(synopsis) + ":\n"
                      + run.stdout)
    elif [" ".join(l.split()) for l in lines[:3]] != [
            "quanter(1) quanter(1)", "NAME",
            "quanter - simulate a timed Petri net with constant delays"]:
        errors.append("man -l quanter.1 starts with " + repr(lines[:3]))
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The pages name every program that reads PNL or EGL.

A program reads a language when its sources include that language's reader
(tools/<prog>/*.cpp, *.h). docs/formats.md's row for the language, and the
opening paragraph of its page, must name each such program.

Usage: format_readers.py --root PROJECT_DIR
"""
import argparse
import glob
import os
import re
import sys

READERS = {
    # language: (reader header, row label in docs/formats.md, page)
    "PNL": ('#include "petri/pnl_reader.h"', "| PNL,", "docs/formats/pnl.md"),
    "EGL": ('#include "eventgraph/egl_reader.h"', "| EGL,", "docs/formats/egl.md"),
}


def readers(root, header):
    progs = set()
    for path in glob.glob(os.path.join(root, "tools", "*", "*.[ch]*")):
        if header in open(path, encoding="utf-8", errors="replace").read():
            progs.add(os.path.basename(os.path.dirname(path)))
    return progs


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    root = ap.parse_args().root
    table = open(os.path.join(root, "docs", "formats.md"), encoding="utf-8").read()
    errors = []
    for lang, (header, label, page) in READERS.items():
        progs = readers(root, header)
        if not progs:
            errors.append(f"{lang}: no program includes {header}")
            continue
        row = next((l for l in table.splitlines() if l.startswith(label)), "")
        intro = open(os.path.join(root, page), encoding="utf-8").read().split("\n## ", 1)[0]
        for prog in sorted(progs):
            word = re.compile(rf"\b{prog}\b")
            if not word.search(row):
                errors.append(f"docs/formats.md: the {lang} row does not name {prog}")
            if not word.search(intro):
                errors.append(f"{page}: the opening does not name {prog} among the readers")
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())

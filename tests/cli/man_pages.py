#!/usr/bin/env python3
"""An install holds the manual and the documentation.

usage: man_pages.py --root PROJECT_DIR --build BUILD_DIR --scratch DIR
Installs the build into a fresh prefix, then checks that every program page
of docs/programs is a manual page of section 1 and every format page of
docs/formats one of section 5 (orv-<format>), that README, the pages and the
examples are under share/doc/orv, and that "man -l" renders quanter's page
with the command line of docs/programs/quanter.md as its synopsis.

Then every page says what its docs/ page says: rendered by "man -l" with
hyphenation off at a width no line reaches, typographic quotes folded to
ASCII, each code span, each line of a fenced block, and each option, file
name and word with "_" or "^" of the prose appears in it, and no "```"."""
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
    for kind, section, prefix in (("programs", "1", ""), ("formats", "5", "orv-")):
        for md in sorted(glob.glob(os.path.join(a.root, "docs", kind, "*.md"))):
            name = prefix + os.path.splitext(os.path.basename(md))[0]
            man = os.path.join(share, "man", "man" + section, f"{name}.{section}")
            if os.path.isfile(man):
                errors += faithful(md, man, f"{name}({section})")
    for e in errors:
        print(e)
    return 1 if errors else 0


# Control characters a page's example holds are not shown by a terminal.
FOLD = str.maketrans({**{chr(c): None for c in range(32) if chr(c) not in "\t\n"},"\u201c": '"', "\u201d": '"', "\u201e": '"', "\u2018": "'",
                      "\u2019": "'", "\u00b4": "'", "\u2010": "-", "\u2212": "-"})


def rendered(man):
    # Hyphenation off, and lines long enough that no paragraph breaks.
    env = dict(os.environ, MANWIDTH="30000", MANROFFOPT="-rHY=0", MANPAGER="cat",
               LC_ALL="C.UTF-8")
    run = subprocess.run(["man", "-l", man], capture_output=True, text=True, env=env)
    return run.returncode, run.stderr, run.stdout.translate(FOLD)


def page_words(text, folder):
    """The code spans, the lines of fenced blocks and the words of the prose
    a reader types (options, file names, names with "_" or "^")."""
    spans, lines, words = [], [], []
    prose = []
    fence = None
    for line in text.split("\n"):
        m = re.match(r"\s*(```+)", line)
        if fence is None and m:
            fence = m.group(1)
        elif fence is not None and line.strip() == fence:
            fence = None
        elif fence is not None:
            if line.strip():
                lines.append(" ".join(line.split()))
        else:
            prose.append(line)
    prose = "\n".join(prose)
    # A link to another page names its manual page; other targets are not shown.
    for m in re.finditer(r"\[[^]\n]*\]\(([^)\n#]*)[^)\n]*\)", prose):
        target = os.path.normpath(os.path.join(folder, m.group(1)))
        kind, page = os.path.split(target)
        if page.endswith(".md") and os.path.dirname(kind) == os.path.dirname(folder):
            if os.path.basename(kind) == "formats":
                words.append(f"orv-{page[:-3]}(5)")
            elif os.path.basename(kind) == "programs":
                words.append(f"{page[:-3]}(1)")
    prose = re.sub(r"\[([^]\n]*)\]\([^)\n]*\.md(#[^)\n]*)?\)", " ", prose)
    prose = re.sub(r"\]\([^)\n]*\)", "]", prose)
    for m in re.finditer(r"(`+)(.+?)\1", prose, re.S):
        spans.append(m.group(2).strip())
    prose = re.sub(r"(`+)(.+?)\1", " ", prose, flags=re.S)
    for w in re.split(r"[\s\"(),;:\[\]*]+", prose):
        w = w.rstrip(".'")
        if (re.fullmatch(r"--?[A-Za-z][\w-]*", w) or re.fullmatch(r"[\w+/.-]*\w\.[A-Za-z]\w*", w)
                or re.search(r"\w_\w|\w\^\w", w)):
            words.append(w)
    return spans, lines, words


def faithful(md, man, title):
    status, err, out = rendered(man)
    if status != 0:
        return [f"man -l {title} ended with {status}: {err}"]
    flat = " ".join(out.split())
    # Tabs are expanded by the rendering: a line's words and their order count.
    shown = {" ".join(l.split()) for l in out.split("\n")}
    spans, lines, words = page_words(open(md, encoding="utf-8").read().translate(FOLD),
                                     os.path.dirname(os.path.abspath(md)))
    missing = [w for w in spans + words if " ".join(w.split()) not in flat]
    missing += [l for l in lines if l not in shown]
    errors = [f"{title} does not show {w!r}" for w in dict.fromkeys(missing)]
    if "```" in out:
        errors.append(f"{title} shows a fence (```)")
    return errors


if __name__ == "__main__":
    sys.exit(main())

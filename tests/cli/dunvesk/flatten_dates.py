#!/usr/bin/env python3
"""A flattened graph must fire its old transitions at the old dates.

Draws random live event graphs with constant laws, places of up to five
tokens with lags and holding times, several of them leaving or entering one
transition; has dunvesk flatten each in the three modes and dates the old
transitions of both graphs with the dater recursion of
tests/cli/yarrisk/reference.py (a token is available at its lag plus the
place's holding time, later ones at the upstream firing plus the holding
time). Every date must agree, except in the downstream mode for a graph
where dunvesk names a place whose lags its shared chain cannot keep; such a
place must really disagree with another one of its chain, and a graph with
such a disagreement must have a warning.

Usage: flatten_dates.py COUNT SEED   (dunvesk on PATH)
"""
import os
import random
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "yarrisk"))
from reference import parse_egl, simulate  # noqa: E402

WARN = re.compile(r'dunvesk: warning: place (\d+)->(\d+) "(\w+)": (.*); '
                  r'its first firings change \(-split keeps them\)\.')
DOWN_WHY = "its lags differ from those of a place sharing its chain"


def build(rnd):
    """Places (name, up, down, hold, lags), 0-based; firing times."""
    n = rnd.randint(2, 6)
    fire = [rnd.choice([0.0, 0.5, 1.0, 2.0, 3.5]) for _ in range(n)]
    places = []

    # Half the graphs draw every place's lags as the tail of one list, so
    # that places sharing a chain agree on it.
    tail = [rnd.choice([0.0, 0.5, 1.0, 2.5, 4.0]) for _ in range(5)] if rnd.random() < 0.5 else None

    def lags():
        p = rnd.choice([1, 2, 2, 3, 3, 4, 5])
        if tail:
            return tail[5 - p:]
        if rnd.random() < 0.3:
            return [0.0] * p
        return [rnd.choice([0.0, 0.5, 1.0, 2.5, 4.0]) for _ in range(p)]

    def hold():
        return rnd.choice([0.0, 0.0, 0.5, 1.0, 3.0])

    # A token-free path in index order closed by a marked place keeps the
    # graph live; the other places are marked unless they go forward.
    for t in range(n - 1):
        places.append((t, t + 1, hold(), []))
    places.append((n - 1, 0, hold(), lags()))
    for _ in range(rnd.randint(1, 2 * n)):
        u, d = rnd.randrange(n), rnd.randrange(n)
        marked = u >= d or rnd.random() < 0.6
        places.append((u, d, hold(), lags() if marked else []))
    hub = rnd.randrange(n)  # several marked places out of, or into, one transition
    for _ in range(rnd.randint(1, 3)):
        o = rnd.randrange(n)
        places.append((hub, o, hold(), lags()) if rnd.random() < 0.5 else (o, hub, hold(), lags()))
    rnd.shuffle(places)
    return fire, [(f"p{i}",) + pl for i, pl in enumerate(places)]


def egl(fire, places):
    out = [f"Size <- {len(fire)}"]
    for t, f in enumerate(fire):
        line = f"{t + 1} C {f}"
        for name, u, d, h, lg in places:
            if u == t:
                line += f" , {d + 1} \"{name}\" C {h} {len(lg)}" + "".join(f" {x}" for x in lg)
        out.append(line + " ;")
    return "\n".join(out) + "\n"



def dates(fire, lines, nevt):
    return simulate([("C", [f]) for f in fire], lines, nevt, nevt + 1)


def conflicting(places):
    """Places whose tokens want another lag at some rank of the chain of
    their upstream transition than another place of that chain."""
    out = set()
    for a in places:
        for b in places:
            if a is b or a[1] != b[1]:
                continue
            pa, pb = len(a[4]), len(b[4])
            if any(a[4][pa - 1 - j] != b[4][pb - 1 - j] for j in range(min(pa, pb) - 1)):
                out.add(a[0])
    return out


def main():
    count, seed = int(sys.argv[1]), int(sys.argv[2])
    rnd = random.Random(seed)
    warned = bad = 0
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "g.egl")
        for g in range(count):
            fire, places = build(rnd)
            text = egl(fire, places)
            with open(src, "w") as f:
                f.write(text)
            nevt = 2 * max(len(p[4]) for p in places) + 6
            want = dates(*parse_egl(text), nevt)
            for mode in ("-downstream", "-upstream", "-split"):
                r = subprocess.run(["dunvesk", "-f", src, "-flatten", mode],
                                   capture_output=True, text=True)
                fail = None
                flat = parse_egl(r.stdout) if r.returncode == 0 else None
                names = set()
                for line in r.stderr.splitlines():
                    m = WARN.fullmatch(line)
                    if not m or m.group(4) != DOWN_WHY or mode != "-downstream":
                        fail = f"unexpected stderr line: {line}"
                        break
                    names.add(m.group(3))
                if r.returncode != 0:
                    fail = f"status {r.returncode}"
                elif fail is None:
                    if any(len(l) > 1 for pl in flat[1] for (_, _, l) in pl):
                        fail = "a place keeps more than one token"
                    got = dates(*flat, nevt)
                    same = all(abs(got[t][k] - want[t][k]) < 1e-9
                               for t in range(len(fire)) for k in range(nevt))
                    clash = (conflicting([p for p in places if len(p[4]) >= 2])
                             if mode == "-downstream" else set())
                    if not names and not same:
                        fail = f"dates change without a warning:\n{want}\n{got}"
                    elif not names <= clash:
                        fail = f"warned about {sorted(names - clash)}, whose lags agree"
                    elif clash and not names:
                        fail = f"no warning although {sorted(clash)} disagree"
                    warned += bool(names)
                if fail:
                    bad += 1
                    print(f"graph {g} {mode}: {fail}\n{text}{r.stdout}{r.stderr}")
    print(f"{count} graphs in 3 modes: {'all dates kept' if not bad else f'{bad} wrong'}"
          f" ({warned} downstream warnings)")
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()

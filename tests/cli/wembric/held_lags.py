#!/usr/bin/env python3
"""wembric's EGL must fire every transition when the Petri net does.

Draws random Petri nets that are event graphs, with constant firing times,
places holding their tokens a constant time (now and then a random one)
and initial tokens with lags, some below the holding time. The net is dated
here as PNL means it: an initial token is available at its lag, a token a
transition puts in a place at the end of the firing plus the holding time;
each transition fires as soon as every input place has a token, the k-th
firing using the k-th token of each (the lags in the order written). The
EGL wembric writes is dated by the recursion of tests/cli/yarrisk/
reference.py, where a lag gets the holding time added. Both must agree
unless wembric names a place, which it must do exactly for the marked
places whose law is not constant or with a lag below the holding time.

Usage: held_lags.py COUNT SEED   (wembric on PATH)
"""
import os
import random
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "yarrisk"))
from reference import parse_egl, simulate  # noqa: E402

WARN = re.compile(r'wembric: warning: place (\d+) "(\w+)": (.*)\.')
WHY = {"random": "its holding law is not constant and EGL adds it to the lags; "
                 "lags written as read",
       "below": "EGL adds the holding time to the lags; those below it written as read"}


def build(rnd):
    """Places (up, down, law, lags), 0-based; firing times."""
    n = rnd.randint(2, 6)
    fire = [rnd.choice([0.0, 0.5, 1.0, 2.0]) for _ in range(n)]

    # Some nets hold a place a random time, some have lags below holding
    # times; the others can be written exactly.
    random_laws, low = rnd.random() < 0.2, rnd.random() < 0.4

    def law():
        if random_laws and rnd.random() < 0.2:
            return ("E", 1.0)
        return ("C", rnd.choice([0.0, 0.5, 1.0, 2.0, 3.0]))

    def lags():
        values = [0.0, 0.5, 1.0, 2.5, 4.0] if low else [3.0, 4.0, 6.0, 7.5]
        return [rnd.choice(values) for _ in range(rnd.randint(1, 3))]

    places = [(t, t + 1, law(), []) for t in range(n - 1)] + [(n - 1, 0, law(), lags())]
    for _ in range(rnd.randint(1, 2 * n)):
        u, d = rnd.randrange(n), rnd.randrange(n)
        places.append((u, d, law(), lags() if u >= d or rnd.random() < 0.7 else []))
    rnd.shuffle(places)
    return fire, places


def pnl(fire, places):
    out = [f"Transitions <- {len(fire)}", f"Places <- {len(places)}"]
    for t, f in enumerate(fire):
        out.append(f"T {t + 1} \"t{t + 1}\" C {f}"
                   + "".join(f" , {j + 1}" for j, p in enumerate(places) if p[0] == t) + " ;")
    for j, (u, d, (name, h), lg) in enumerate(places):
        out.append(f"P {j + 1} \"p{j + 1}\" {name} {h} {len(lg)}"
                   + "".join(f" {x}" for x in lg) + f" , {d + 1} ;")
    return "\n".join(out) + "\n"


def pnl_dates(fire, places, nevt):
    n = len(fire)
    X = [[None] * nevt for _ in range(n)]

    def date(d, k):
        if X[d][k] is None:
            ready = -1e12
            for u, dd, (_, h), lg in places:
                if dd == d:
                    m = len(lg)
                    ready = max(ready, lg[k] if k < m else date(u, k - m) + h)
            X[d][k] = ready + fire[d]
        return X[d][k]

    for k in range(nevt):
        for d in range(n):
            date(d, k)
    return X



def main():
    count, seed = int(sys.argv[1]), int(sys.argv[2])
    rnd = random.Random(seed)
    bad = shifted = 0
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "n.pnl")
        for g in range(count):
            fire, places = build(rnd)
            text = pnl(fire, places)
            with open(src, "w") as f:
                f.write(text)
            r = subprocess.run(["wembric", "-f", src], capture_output=True, text=True)
            want = {}
            for j, (u, d, (name, h), lg) in enumerate(places):
                if lg and name != "C":
                    want[j + 1] = WHY["random"]
                elif lg and h != 0.0 and any(x < h for x in lg):
                    want[j + 1] = WHY["below"]
            got, fail = {}, None
            for line in r.stderr.splitlines():
                m = WARN.fullmatch(line)
                if not m or m.group(2) != f"p{m.group(1)}":
                    fail = f"unexpected stderr line: {line}"
                    break
                got[int(m.group(1))] = m.group(3)
            if r.returncode != 0:
                fail = f"status {r.returncode}"
            elif fail is None and got != want:
                fail = f"warnings {got}, expected {want}"
            elif fail is None and not want and all(p[2][0] == "C" for p in places):
                nevt = 12
                egl_fire, lines = parse_egl(r.stdout)
                a = pnl_dates(fire, places, nevt)
                b = simulate([("C", [f]) for f in egl_fire], lines, nevt, nevt + 1)
                if any(abs(a[t][k] - b[t][k]) > 1e-9 for t in range(len(fire))
                       for k in range(nevt)):
                    fail = f"dates differ:\n{a}\n{b}"
                shifted += any(lg and h != 0.0 for _, _, (_, h), lg in places)
            if fail:
                bad += 1
                print(f"net {g}: {fail}\n{text}{r.stdout}{r.stderr}")
    print(f"{count} nets: {'all agree' if not bad else f'{bad} wrong'}"
          f" ({shifted} dated with held, marked places)")
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()

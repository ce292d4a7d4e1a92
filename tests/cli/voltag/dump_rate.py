#!/usr/bin/env python3
"""voltag's upper bound against its own dumped chain, solved exactly.

  dump_rate.py CHAIN               prints the chain's stationary mean reward
  dump_rate.py VOLTAG HEAP NMAX... checks voltag's "Gamma <=" line at each
                                   NMAX against its -dump, prints "ok" or
                                   the faults

The chain text ("discrete reward sparse", then the size, then rows
"from to probability wr reward", "stop", the initial state) is read with
every number as an exact fraction; the stationary distribution solves
pi P = pi, sum pi = 1 by Gaussian elimination over the rationals (rows kept
as dictionaries: the chains of heaps are sparse). The chain must have one
class it cannot leave, so the solution is unique.
"""
import subprocess
import sys
from fractions import Fraction


def read_chain(text):
    words = text.split()
    assert words[:3] == ["discrete", "reward", "sparse"], words[:3]
    n = int(words[3])
    moves = []
    k = 4
    while words[k] != "stop":
        i, j, p, wr, r = words[k:k + 5]
        assert wr == "wr"
        moves.append((int(i), int(j), Fraction(p), Fraction(r)))
        k += 5
    return n, moves


def stationary(n, moves):
    # Unknowns pi_0 .. pi_{n-1}; equation j: sum_i pi_i P_ij - pi_j = 0 for
    # j >= 1, and equation 0 replaced by sum pi = 1.
    rows = [dict() for _ in range(n)]
    rhs = [Fraction(0)] * n
    for j in range(1, n):
        rows[j][j] = Fraction(-1)
    for i, j, p, _ in moves:
        if j >= 1:
            rows[j][i] = rows[j].get(i, Fraction(0)) + p
    rows[0] = {i: Fraction(1) for i in range(n)}
    rhs[0] = Fraction(1)
    # Elimination column by column, taking as pivot the row with the fewest
    # entries among those that hold the column.
    holders = {}
    for r, row in enumerate(rows):
        for c in row:
            holders.setdefault(c, set()).add(r)
    done = [False] * n
    order = []
    for c in range(n):
        cands = [r for r in holders.get(c, ()) if not done[r] and rows[r].get(c, 0) != 0]
        if not cands:
            raise SystemExit("singular chain")
        piv = min(cands, key=lambda r: len(rows[r]))
        done[piv] = True
        order.append((c, piv))
        prow, pv = rows[piv], rows[piv][c]
        for r in cands:
            if r == piv:
                continue
            f = rows[r][c] / pv
            row = rows[r]
            for cc, v in prow.items():
                nv = row.get(cc, Fraction(0)) - f * v
                if nv == 0:
                    if cc in row:
                        del row[cc]
                        holders[cc].discard(r)
                else:
                    if cc not in row:
                        holders.setdefault(cc, set()).add(r)
                    row[cc] = nv
            rhs[r] -= f * rhs[piv]
    pi = [Fraction(0)] * n
    for c, piv in reversed(order):
        s = rhs[piv] - sum(v * pi[cc] for cc, v in rows[piv].items() if cc != c)
        pi[c] = s / rows[piv][c]
    return pi


def rate(text):
    n, moves = read_chain(text)
    pi = stationary(n, moves)
    return sum(pi[i] * p * r for i, _, p, r in moves)


def main():
    if len(sys.argv) == 2:
        with open(sys.argv[1]) as f:
            print(f"{float(rate(f.read())):.6f}")
        return
    voltag, heap, sizes = sys.argv[1], sys.argv[2], sys.argv[3:]
    faults = []
    for n in sizes:
        dump = subprocess.run([voltag, "-f", heap, "-nmax", n, "-dump"], capture_output=True,
                              text=True, check=True).stdout
        want = "Gamma <= %8.4f" % float(rate(dump))
        got = subprocess.run([voltag, "-f", heap, "-nmax", n], capture_output=True, text=True)
        lines = got.stdout.splitlines()
        if want not in lines or got.stderr or got.returncode != 0:
            faults.append(f"{heap} -nmax {n}: {lines} {got.stderr!r}, want {want!r}")
    print("\n".join(faults) if faults else "ok")


if __name__ == "__main__":
    main()

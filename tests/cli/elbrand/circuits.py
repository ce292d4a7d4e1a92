#!/usr/bin/env python3
"""Random task graphs and event graphs of constant laws, checked apart from
the programs.

  circuits.py elbrand COUNT SEED   elbrand's daters against a dater of every
                                   link (exact) and its cycle times against
                                   the circuits' largest ratio
  circuits.py hestrin COUNT SEED   hestrin's model run by a small Quelm
                                   interpreter: the cycle times against the
                                   circuits
  circuits.py forvale COUNT SEED   the same for forvale's model of an event
                                   graph

Written from the TGL, EGL and Quelm descriptions, not from the programs. A
graph's circuits are enumerated link by link; the cycle time of a node is the
largest (durations + delays) / lags of the circuits it can be reached from.
Every node has an input and every circuit a positive lag, so every cycle time
is finite. Prints one line per graph checked; status 1 at the first
disagreement, with the graph.
"""
import heapq
import os
import random
import re
import subprocess
import sys
import tempfile


def halves(rng, lo, hi):
    return rng.randint(int(lo * 2), int(hi * 2)) / 2.0


# --- circuits ----------------------------------------------------------------
def cycle_times(n, edges):
    """edges: (src, dst, weight, lag). Largest weight / lag of the circuits
    upstream of each node (None when no circuit reaches it)."""
    out = {u: [] for u in range(n)}
    for e in edges:
        out[e[0]].append(e)
    ratios = []  # (ratio, nodes of the circuit)

    def walk(start, u, w, lag, seen):
        for (_, v, ew, el) in out[u]:
            if v == start:
                ratios.append(((w + ew) / (lag + el), seen | {u}))
            elif v > start and v not in seen and v != u:
                walk(start, v, w + ew, lag + el, seen | {u})

    for s in range(n):
        walk(s, s, 0.0, 0, frozenset())
    reach = {}
    for s in range(n):
        r, stack = {s}, [s]
        while stack:
            for (_, v, _, _) in out[stack.pop()]:
                if v not in r:
                    r.add(v)
                    stack.append(v)
        reach[s] = r
    lam = [None] * n
    for ratio, nodes in ratios:
        hit = set().union(*(reach[u] for u in nodes))
        for t in hit:
            if lam[t] is None or ratio > lam[t]:
                lam[t] = ratio
    return lam


# --- task graphs ---------------------------------------------------------------
def random_task_graph(rng):
    """Tasks in a hidden order pi: DATA and depth-0 PROGRAM links go forward
    in pi, lagged PROGRAM links anywhere; the tasks are numbered in another
    order, so the layers do not follow pi. Parallel links are common."""
    n = rng.randint(2, 6)
    pi = list(range(n))
    rng.shuffle(pi)
    times = [halves(rng, 0.5, 8) for _ in range(n)]
    links = []  # (kind, src, dst, delay, depth)
    for _ in range(rng.randint(n, 3 * n)):
        a, b = rng.sample(range(n), 2) if n > 1 else (0, 0)
        kind = rng.choice(["DATA", "DATA", "PROG0", "PROG"])
        if kind != "PROG" and pi.index(a) > pi.index(b):
            a, b = b, a
        if kind == "DATA":
            links.append(("DATA", a, b, halves(rng, 0, 3), 0))
        elif kind == "PROG0":
            links.append(("PROGRAM", a, b, 0.0, 0))
        else:
            links.append(("PROGRAM", a, b, 0.0, rng.randint(1, 3)))
        if rng.random() < 0.2:
            links.append(links[-1][:3] + (halves(rng, 0, 3) if links[-1][0] == "DATA" else 0.0,
                                          links[-1][4]))
    # Every task waits for something, and the graph repeats.
    for t in range(n):
        if not any(l[2] == t for l in links) or rng.random() < 0.3:
            links.append(("PROGRAM", rng.randrange(n), t, 0.0, rng.randint(1, 3)))
    return n, pi, times, links


def tgl_text(n, times, links):
    # Declared in number order, so task i is the i-th TASK.
    lines = ["TASK t%d DURATION CST(%.1f) END" % (i, times[i]) for i in range(n)]
    for k, (kind, a, b, delay, depth) in enumerate(links):
        tail = "DURATION CST(%.1f)" % delay if kind == "DATA" else "DEPTH %d" % depth
        lines.append("LINK l%d TYPE %s IS NECESSARY FROM t%d TO t%d %s END" % (k, kind, a, b, tail))
    return "\n".join(lines) + "\n"


def task_daters(n, pi, times, links, nevt):
    Y = [[0.0] * nevt for _ in range(n)]
    for k in range(nevt):
        for t in pi:
            best = None
            for (kind, a, b, delay, depth) in links:
                if b != t:
                    continue
                if kind == "DATA":
                    v = Y[a][k] + delay
                else:
                    v = Y[a][k - depth] if k >= depth else 0.0
                best = v if best is None else max(best, v)
            Y[t][k] = best + times[t]
    return Y


def task_edges(times, links):
    return [(a, b, delay + times[b], depth) for (kind, a, b, delay, depth) in links]


# --- event graphs ------------------------------------------------------------
def random_event_graph(rng):
    n = rng.randint(1, 6)
    pi = list(range(n))
    rng.shuffle(pi)
    times = [halves(rng, 0.5, 8) for _ in range(n)]
    places = []  # (src, dst, hold, tokens)
    for _ in range(rng.randint(n, 3 * n)):
        a, b = rng.randrange(n), rng.randrange(n)
        forward = pi.index(a) < pi.index(b)
        places.append((a, b, halves(rng, 0, 3), rng.randint(0 if forward else 1, 3)))
    for t in range(n):
        if not any(p[1] == t for p in places):
            places.append((rng.randrange(n), t, halves(rng, 0, 3), rng.randint(1, 3)))
    return n, times, places


def egl_text(n, times, places):
    lines = ["Size <- %d" % n]
    for i in range(n):
        outs = ["%d C %.1f %d%s" % (b + 1, h, m, "".join(" 0.0" for _ in range(m)))
                for (a, b, h, m) in places if a == i]
        lines.append("%d C %.1f%s ;" % (i + 1, times[i], "".join(" , " + o for o in outs)))
    return "\n".join(lines) + "\n"


def event_edges(times, places):
    return [(a, b, h + times[b], m) for (a, b, h, m) in places]


# --- a Quelm interpreter for constant services -------------------------------
def run_quelm(text):
    """Returns {station: (completions, TIME)} after the run."""
    tmax = float(re.search(r"TMAX = (\d+);", text).group(1))
    stations = {}
    for block in text.split("/STATION/")[1:]:
        block = block.split("/EXEC/")[0]
        name = re.search(r"NAME = (\w+);", block).group(1)
        st = stations.setdefault(name, dict(infinite=False, source=False, fusion=None,
                                            service=None, stop=None, dests=[], init={}))
        if "TYPE = SERVER, INFINITE;" in block:
            st["infinite"] = True
        if "TYPE = SOURCE;" in block:
            st["source"] = True
        m = re.search(r"FUSION = \(([^)]*)\)", block)
        if m:
            st["fusion"] = [int(c) for c in re.findall(r"CL_(\d+), 1", m.group(1))]
        m = re.search(r"SERVICE = (?:BEGIN\s*IF SERVNB\( \w+ \) = (\d+) THEN STOP;\s*)?CST\(\s*([\d.]+)\s*\)", block)
        if m:
            st["service"] = float(m.group(2))
            if m.group(1):
                st["stop"] = int(m.group(1))
        elif "SERVICE" in block:
            raise SystemExit("service not covered: " + block)
        # A destination without a class keeps the customer's own.
        m = re.search(r"TRANSIT = (?:OUT|\s*(\w+)(?:,\s*CL_(\d+))?);", block)
        if m and m.group(1):
            st["dests"] = [(m.group(1), int(m.group(2)) if m.group(2) else None)]
        m = re.search(r"FISSION = \((.*?)\);", block, re.S)
        if m:
            st["dests"] = [(d, int(c)) for d, c in re.findall(r"(\w+), CL_(\d+), 1", m.group(1))]
        for c, v in re.findall(r"INIT\(CL_(\d+)\) = (\d+);", block):
            st["init"][int(c)] = st["init"].get(int(c), 0) + int(v)
    for st in stations.values():
        assert not st["source"], "a source in a checked graph"
        st["queues"] = dict(st["init"])
        st["waiting"] = []  # classes of the jobs formed, not started
        st["busy"] = 0
        st["done"] = 0
    events, seq = [], [0]

    def push(t, name, cls):
        seq[0] += 1
        heapq.heappush(events, (t, seq[0], name, cls))

    def arrive(now, name, cls):
        st = stations[name]
        st["queues"][cls] = st["queues"].get(cls, 0) + 1
        form(now, name)

    def form(now, name):
        st = stations[name]
        q = st["queues"]
        while True:
            if st["fusion"] is None:
                if sum(q.values()) == 0:
                    break
                c = next(c for c in sorted(q) if q[c] > 0)
                q[c] -= 1
            else:
                if any(q.get(c, 0) == 0 for c in st["fusion"]):
                    break
                for c in st["fusion"]:
                    q[c] -= 1
                c = 0
            st["waiting"].append(c)
        while st["waiting"] and (st["infinite"] or st["busy"] == 0):
            st["busy"] += 1
            push(now + st["service"], name, st["waiting"].pop(0))

    for name in stations:
        form(0.0, name)
    now = tmax  # the run lasts TMAX unless the stop test ends it first
    while events:
        t, _, name, cls = heapq.heappop(events)
        if t > tmax:
            break
        st = stations[name]
        st["busy"] -= 1
        st["done"] += 1
        if st["stop"] is not None and st["done"] >= st["stop"]:
            now = t
            break
        for d, c in st["dests"]:
            arrive(t, d, cls if c is None else c)
        form(t, name)
    return {name: (st["done"], now) for name, st in stations.items()}


# --- the checks ----------------------------------------------------------------
def run(bindir, prog, args, text, suffix):
    with tempfile.NamedTemporaryFile("w", suffix=suffix, delete=False) as f:
        f.write(text)
    try:
        r = subprocess.run([os.path.join(bindir, prog), "-f", f.name] + args,
                           capture_output=True, text=True)
    finally:
        os.unlink(f.name)
    if r.returncode != 0 or r.stderr:
        return None, "status %d, stderr %r" % (r.returncode, r.stderr)
    return r.stdout, None


def close(a, b, tol):
    return abs(a - b) <= tol * max(1.0, abs(b))


def check_elbrand(rng, bindir):
    n, pi, times, links = random_task_graph(rng)
    text = tgl_text(n, times, links)
    nevt = 2000
    out, err = run(bindir, "elbrand", ["-nevt", str(nevt)], text, ".tgl")
    if err:
        return text, err
    Y = task_daters(n, pi, times, links, nevt)
    want = "".join("Y_%d[%d] = %f  --> cycle time %f\n" % (i, nevt, Y[i][-1], Y[i][-1] / nevt)
                   for i in range(n))
    if out != want:
        return text, "elbrand printed\n%sthe dater gives\n%s" % (out, want)
    lam = cycle_times(n, task_edges(times, links))
    total = sum(times) + sum(l[3] for l in links)
    for i in range(n):
        if not close(Y[i][-1] / nevt, lam[i], 2 * n * total / nevt):
            return text, "task %d: cycle time %f, circuits %f" % (i, Y[i][-1] / nevt, lam[i])
    return None, None


def check_quelm(name, stations, lam, total, n):
    for i in range(n):
        done, time = stations[name % i]
        ct = time / done if done else float("inf")
        if not close(ct, lam[i], 3 * n * total / time + 0.01):
            return "%s: cycle time %f, circuits %f" % (name % i, ct, lam[i])
    return None


def check_hestrin(rng, bindir):
    n, pi, times, links = random_task_graph(rng)
    text = tgl_text(n, times, links)
    total = sum(times) + sum(l[3] for l in links)
    tmax = int(100 * n * total)
    out, err = run(bindir, "hestrin", ["-tmax", str(tmax)], text, ".tgl")
    if err:
        return text, err
    lam = cycle_times(n, task_edges(times, links))
    err = check_quelm("TA_%d", run_quelm(out), lam, total, n)
    return (text, err) if err else (None, None)


def check_forvale(rng, bindir):
    n, times, places = random_event_graph(rng)
    text = egl_text(n, times, places)
    total = sum(times) + sum(p[2] for p in places)
    nevt = min(5000, max(500, int(100 * n * total / min(times))))
    out, err = run(bindir, "forvale", ["-nevt", str(nevt)], text, ".egl")
    if err:
        return text, err
    lam = cycle_times(n, event_edges(times, places))
    err = check_quelm("TR_%d", run_quelm(out), lam, total, n)
    return (text, err) if err else (None, None)


def main():
    prog, count, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    bindir = os.environ.get("ORV_BIN") or os.path.dirname(
        subprocess.run(["sh", "-c", "command -v " + prog], capture_output=True,
                       text=True).stdout.strip())
    check = {"elbrand": check_elbrand, "hestrin": check_hestrin, "forvale": check_forvale}[prog]
    rng = random.Random(seed)
    for k in range(count):
        text, err = check(rng, bindir)
        if err:
            print("graph %d disagrees: %s\n%s" % (k, err, text))
            sys.exit(1)
        print("graph %d agrees" % k)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Every way of simulating a PNL net against quanter's in-process run, on
random nets with constant delays: self-loops of 0 to 3 tokens (arc weights 1
and 2), lags, holding times, routings and, for oskel, discrete-event tags.

With --loops (oskel's paths) the nets are instead a source of 20 to 100
streams (a loop place of as many tokens, with lags) feeding the equational
part, at times in quarters of a unit (make_loops_net).

usage: differential.py PATH NETS SEED [--show] [--loops]
  PATH  compile      quanter -compile (tarvin's fragments)
        felwick      felwick's program
        oskel-eq     oskel, the whole net equational
        oskel-de     oskel, the whole net discrete-event
        oskel-mixed  oskel, objects tagged discrete-event at random
(run in a scratch folder; ORVHOME names the build tree that holds
lib/valtor, C_SOURCE_FILE quanter's skeleton)

What is compared, on the counts of every transition t of delay d at T:
- quanter -compile prints the in-process lines Y_t[T] (firings started by
  T), and R_t[T] for a source, its firings completed by T: quanter's
  Y_t[T - d];
- the generated programs count completed services: quanter's Y_t[T - d]
  (a firing that starts at s is complete at T when s + d <= T).
A net quanter refuses is not used. A net a path refuses must be refused
with status other than 0 and a message; a net it accepts must build, run
and give quanter's counts. The script prints the totals, and one line on
standard error for each net a path gets wrong (with the net under --show);
it exits 1 on any.
"""
import os
import random
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "felwick"))
from simulate import program_counts  # noqa: E402  (the report's one reader)

T = 12
T_LOOPS = 20  # for --loops


def run(cmd, env=None, timeout=120):
    try:
        r = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=timeout)
    except subprocess.TimeoutExpired:
        return 124, "", "timed out"
    return r.returncode, r.stdout, r.stderr


def make_net(rng, tags):
    """A net text and its transitions as (name, delay)."""
    nt = rng.randint(2, 4)
    trans = []  # [delay, inputs [(place, w)], outputs [(place, w)]]
    places = []  # [holding, tokens, lags]
    for _ in range(nt):
        trans.append([rng.choice([1, 1, 2, 3]), [], []])

    def new_place(hold, tokens):
        lags = [rng.choice([0, 0, 1, 2]) for _ in range(tokens)]
        places.append([hold, tokens, lags])
        return len(places) - 1

    # Sources: a transition whose only input is its loop place, feeding the
    # ring below.
    sources = set(t for t in range(1, nt) if rng.random() < 0.35)
    # Self-loops: the place that bounds the servers of t (or makes a source).
    for t in range(nt):
        if t in sources or rng.random() < 0.6:
            p = new_place(0, rng.randint(0, 3))
            win, wout = (1, 1) if rng.random() < 0.75 else rng.choice([(2, 1), (1, 2), (2, 2)])
            trans[t][1].append((p, win))
            trans[t][2].append((p, wout))
    # A ring through the other transitions, then a few more arcs.
    order = [t for t in range(nt) if t not in sources]
    rng.shuffle(order)
    for t in sorted(sources):
        p = new_place(rng.choice([0, 0, 1]), 0)
        trans[t][2].append((p, rng.choice([1, 1, 2])))
        trans[rng.choice(order)][1].append((p, 1))
    for i, t in enumerate(order):
        u = order[(i + 1) % len(order)]
        p = new_place(rng.choice([0, 0, 1]), rng.choice([1, 2, 3]) if i == 0 else rng.choice([0, 0, 1, 2]))
        trans[t][2].append((p, rng.choice([1, 1, 1, 1, 2])))
        trans[u][1].append((p, rng.choice([1, 1, 1, 1, 2])))
    routed = {}
    for _ in range(rng.randint(0, 2)):
        t, u, v = rng.randrange(nt), rng.choice(order), rng.choice(order)
        if u == v:
            continue
        p = new_place(rng.choice([0, 1]), rng.choice([0, 1]))
        trans[t][2].append((p, 1))
        trans[u][1].append((p, 1))
        trans[v][1].append((p, 1))
        # The routing decides: all to the first arc or all to the second.
        routed[p] = rng.choice(["[ 1.0 0.0 ]", "[ 0.0 1.0 ]"])
    # Places fed by nobody would hold their tokens; every transition gets
    # an input (a transition without one is not in these nets).
    for t in range(nt):
        if not trans[t][1]:
            p = new_place(0, 1)
            trans[t][1].append((p, 1))
            trans[t][2].append((p, 1))

    def tagged(name):
        de = tags == "all" or (tags == "some" and rng.random() < 0.5)
        return ("VALTOR|" if de else "") + name

    names = [tagged("t%d" % (t + 1)) for t in range(nt)]
    pnames = [tagged("p%d" % (p + 1)) for p in range(len(places))]
    # Arcs of each place to its output transitions, in transition order.
    pout = [[] for _ in places]
    for t in range(nt):
        for p, w in trans[t][1]:
            pout[p].append((t, w))
    lines = ["Transitions <- %d" % nt, "Places <- %d" % len(places)]
    for t in range(nt):
        arcs = "".join(" , %d%s" % (p + 1, " %d" % w if w > 1 else "") for p, w in trans[t][2])
        lines.append('T %d "%s" C %d.0%s ;' % (t + 1, names[t], trans[t][0], arcs))
    for p, (hold, tokens, lags) in enumerate(places):
        lag = (" " + " ".join("%d.0" % x for x in lags)) if tokens else ""
        route = (" Random " + routed[p]) if p in routed and len(pout[p]) == 2 else ""
        arcs = "".join(" , %d%s" % (t + 1, " %d" % w if w > 1 else "") for t, w in pout[p])
        lines.append('P %d "%s" C %d.0 %d%s%s%s ;' % (p + 1, pnames[p], hold, tokens, lag, route, arcs))
    return "\n".join(lines) + "\n", [(names[t], trans[t][0]) for t in range(nt)]


def quarters(rng, hi):
    """A time in quarters of a unit, from 0 to hi."""
    return rng.randint(0, int(hi * 4)) / 4.0


def make_loops_net(rng, tags):
    """A source of many streams (a loop of 20 to 100 tokens with lags) whose
    tokens reach the equational part, at times in quarters of a unit, maybe
    through a server of its own lagged loop; then one or two transitions
    taking one or two tokens a firing. With tags "some" the source side is
    discrete-event, the rest equational. The net text, the same net with
    every time four times as long (whole numbers, for quanter), and its
    transitions as (name, delay)."""
    trans = []  # [name, delay, inputs [(place, w)], outputs [(place, w)], de]
    places = []  # [name, holding, lags, de]

    def place(name, hold, lags, de):
        places.append([name, hold, lags, de])
        return len(places) - 1

    def lagged(n, hi):
        return [0.0 if rng.random() < 0.5 else quarters(rng, hi) for _ in range(n)]

    de_side = tags in ("some", "all")
    eq_side = tags == "all"
    k = rng.randint(20, 100)
    loop = place("loop", 0.0, lagged(k, 14), de_side)
    entry = place("entry", 0.0, [], eq_side)
    src = [ "src", rng.choice([1.5, 2.25, 3.75, 4.5]), [(loop, 1)], [(loop, 1)], de_side]
    trans.append(src)
    if rng.random() < 0.5:
        mid = place("mid", 0.0, [], de_side)
        crew = place("crew", 0.0, lagged(rng.randint(1, 3), 3), de_side)
        src[3].append((mid, 1))
        trans.append(["serve", rng.choice([0.5, 1.0, 1.25]), [(mid, 1), (crew, 1)],
                      [(crew, 1), (entry, rng.choice([1, 2, 3]))], de_side])
    else:
        src[3].append((entry, rng.choice([1, 2, 3])))
    nxt = place("next", rng.choice([0.0, 0.0, 0.25]), lagged(rng.randint(0, 3), 2), eq_side)
    trans.append(["first", rng.choice([0.5, 0.75, 1.0, 2.0]), [(entry, rng.choice([1, 2]))],
                  [(nxt, 1)], eq_side])
    trans.append(["last", rng.choice([0.25, 0.75]), [(nxt, rng.choice([1, 2]))], [], eq_side])

    def text(scale):
        def name(n, de):
            return ("VALTOR|" if de else "") + n
        pout = [[] for _ in places]
        for t, tr in enumerate(trans):
            for p, w in tr[2]:
                pout[p].append((t, w))
        lines = ["Transitions <- %d" % len(trans), "Places <- %d" % len(places)]
        for t, (n, d, ins, outs, de) in enumerate(trans):
            arcs = "".join(" , %d%s" % (p + 1, " %d" % w if w > 1 else "") for p, w in outs)
            lines.append('T %d "%s" C %s%s ;' % (t + 1, name(n, de), float(d * scale), arcs))
        for p, (n, hold, lags, de) in enumerate(places):
            lag = "".join(" %s" % float(x * scale) for x in lags)
            arcs = "".join(" , %d%s" % (t + 1, " %d" % w if w > 1 else "") for t, w in pout[p])
            lines.append('P %d "%s" C %s %d%s%s ;' % (p + 1, name(n, de), float(hold * scale), len(lags), lag, arcs))
        return "\n".join(lines) + "\n"

    info = [(("VALTOR|" if tr[4] else "") + tr[0], tr[1]) for tr in trans]
    return text(1), text(4), info


def quanter_counts(net, at, env):
    rc, out, err = run(["quanter", "-f", net, "-tmax", str(at)], env)
    if rc != 0:
        return None
    return {int(m.group(1)): int(m.group(2)) for m in re.finditer(r"^Y_(\d+)\[\d+\] =\s+(\d+)", out, re.M)}


def check(path, net, info, env, at_T, T=T, q_net=None, factor=1, gen_args=(), sim_args=()):
    """("right" | "refused" | "wrong", detail); at_T: quanter's counts at T.
    quanter runs q_net (default net), whose times are factor times as long."""
    q_net = q_net or net
    want_at = {T: at_T}
    for at in sorted({T - d for _, d in info}):
        c = quanter_counts(q_net, int(round(at * factor)), env)
        if c is None:
            return "wrong", "quanter failed at %g" % at
        want_at[at] = c
    if path == "compile":
        rc, out, err = run(["quanter", "-f", net, "-tmax", str(T), "-compile"], env)
        if rc != 0:
            return refusal(rc, err)
        for i, (name, d) in enumerate(info):
            m = re.search(r"^Y_%d\[\d+\] =\s+(-?\d+)" % i, out, re.M)
            if m:
                want = want_at[T].get(i)
            else:
                m = re.search(r"^R_%d\[\d+\] =\s+(-?\d+)" % i, out, re.M)
                want = want_at[T - d].get(i)
            got = int(m.group(1)) if m else None
            if got != want:
                return "wrong", "%s: %s where quanter has %s" % (name, got, want)
        return "right", ""
    gen = "felwick" if path == "felwick" else "oskel"
    rc, out, err = run([gen, "-f", net, "-tmax", str(T)] + list(gen_args), env)
    if rc != 0:
        return refusal(rc, err)
    rc, out, err = run(["make", "-s", "-f", "Makefile.Valtor"], env, timeout=300)
    if rc != 0:
        return "wrong", "the program does not build: " + (out + err)[-300:]
    rc, out, err = run(["./sim"] + list(sim_args), env)
    if rc != 0:
        # A run the library stops (a loop of no time) is a refusal.
        return refusal(rc, err)
    got = program_counts(out)
    for i, (name, d) in enumerate(info):
        want = want_at[T - d].get(i)
        if got.get(name) != want:
            return "wrong", "%s: %s where quanter has %s" % (name, got.get(name), want)
    return "right", ""


def refusal(rc, err):
    # A refusal says what it cannot do: an error line, not a bare status.
    if re.search(r"error|cannot|not", err):
        return "refused", err.strip().splitlines()[0]
    return "wrong", "status %d without a message: %s" % (rc, err.strip()[:200])


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    show = "--show" in sys.argv
    loops = "--loops" in sys.argv
    path, count, seed = args[0], int(args[1]), int(args[2])
    if loops and not path.startswith("oskel"):
        sys.stderr.write("--loops: nets with an equational part, for oskel's paths\n")
        return 2
    tags = {"oskel-de": "all", "oskel-mixed": "some"}.get(path, "none")
    env = dict(os.environ)
    if path.startswith("oskel"):
        env["VALTOR_HOME"] = os.path.join(env["ORVHOME"], "lib", "valtor")
    rng = random.Random(seed)
    bad = agreed = refused = skipped = 0
    for k in range(count):
        if loops:
            text, scaled, info = make_loops_net(rng, tags)
        else:
            (text, info), scaled = make_net(rng, tags), None
        folder = "net%d" % k
        os.makedirs(folder, exist_ok=True)
        net = os.path.join(folder, "net.pnl")
        with open(net, "w") as f:
            f.write(text)
        if scaled:
            with open(os.path.join(folder, "net4.pnl"), "w") as f:
                f.write(scaled)
        here = os.getcwd()
        os.chdir(folder)
        try:
            if loops:
                # Times in quarters: oskel ticks four times a unit, quanter
                # runs the net four times as slow; the many streams need
                # more customers than the run's length.
                at_T = quanter_counts("net4.pnl", 4 * T_LOOPS, env)
                verdict, why = ("skip", "") if at_T is None else check(
                    path, "net.pnl", info, env, at_T, T_LOOPS, "net4.pnl", 4, ["-scaling", "4"],
                    ["-nb_gen", "100000000"])
            else:
                at_T = quanter_counts("net.pnl", T, env)
                verdict, why = ("skip", "") if at_T is None else check(path, "net.pnl", info, env, at_T)
            if verdict == "skip":
                skipped += 1
                continue
        finally:
            os.chdir(here)
        if verdict == "right":
            agreed += 1
        elif verdict == "refused":
            refused += 1
            if show:
                print("net %d refused: %s" % (k, why))
        else:
            # On standard error, where the test's report shows it.
            bad += 1
            sys.stderr.write("net %d (%s/net.pnl): %s\n" % (k, folder, why))
            if show:
                sys.stderr.write(text)
    print("%s: %d nets, %d right, %d refused, %d wrong, %d quanter refuses"
          % (path, count, agreed, refused, bad, skipped))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

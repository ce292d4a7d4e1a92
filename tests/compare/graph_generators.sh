#!/bin/sh
# xandrel and orvillan, for two builds: every graph xandrel writes (each
# type, size and flag set) and every heap orvillan makes of xandrel's graphs,
# of random graphs and of the interaction graphs of the tests and examples,
# under each option set: what they print and return.
# Usage: tests/compare/graph_generators.sh OLD_BIN_DIR NEW_BIN_DIR
set -u
old=$(cd "$1" && pwd) new=$(cd "$2" && pwd) || exit 2
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0 runs=0
# same PROGRAM ARGS...: both builds' program on ARGS, in the work folder.
same() {
  prog=$1
  shift
  (cd "$work" && "$old/$prog" "$@" > a 2>&1; echo "status $?" >> a)
  (cd "$work" && "$new/$prog" "$@" > b 2>&1; echo "status $?" >> b)
  runs=$((runs + 1))
  cmp -s "$work/a" "$work/b" || { echo "differ: $prog $*"; fail=1; }
}
for t in line cycle star random complete komplete nosuch; do
  for s in 1 2 3 4 7 60 "3 4" "1 1"; do
    for f in "" -full -reverse -noloop "-full -noloop" "-reverse -noloop" "-full -reverse" \
             "-p 0.3" "-p 0.9 -noloop" "-p 0"; do
      # shellcheck disable=SC2086
      same xandrel -t $t -s $s $f
    done
  done
done
for a in "-t line -s 3000" "-t cycle -s 3000 -noloop" "-t star -s 3000" "-t line -s 0" \
         "-t star -s -2" "-p 1.5" "-s" "-t" "-o" "-v" "-h" "-t komplete -s 3"; do
  # shellcheck disable=SC2086
  same xandrel $a
done
same xandrel -t star -s 50 -o "$work/g.ig"
cp "$work/g.ig" "$work/star.ig"
same xandrel -t star -s 50 -noloop -o "$work/g.ig"

# Graphs for orvillan: xandrel's shapes (the old build's, so both read the same),
# random graphs of several densities, the fixtures and the examples.
i=0
for g in "-t line -s 200" "-t cycle -s 99" "-t star -s 40" "-t complete -s 12" \
         "-t komplete -s 5 7" "-t random -s 30 -p 0.2" "-t random -s 80 -p 0.05" \
         "-t random -s 60 -p 0.5 -noloop" "-t line -s 5 -reverse"; do
  i=$((i + 1))
  # shellcheck disable=SC2086
  "$old/xandrel" $g > "$work/x$i.ig"
done
python3 - "$work" <<'PY'
import random, sys
rnd = random.Random(69)
for k in range(12):
    n = rnd.choice([2, 3, 5, 17, 60, 300])
    p = rnd.choice([0.0, 0.02, 0.1, 0.5, 1.0])
    arcs = [(i, j) for i in range(n) for j in range(n) if rnd.random() < p]
    w = "1" if k % 5 else "2"
    with open(f"{sys.argv[1]}/r{k}.ig", "w") as f:
        f.write("sp\n%d\n%s\n" % (n, " ".join([w] * n)))
        f.writelines("%d %d\n" % a for a in arcs)
PY
for g in "$work"/x*.ig "$work"/r*.ig "$top"/tests/cli/orvillan/fixtures/*.ig "$top"/examples/*.ig; do
  for o in "" "-maxsize 3" "-maxsize 3 -greedy" "-debug" "-maxsize 3 -debug" "-optimize" "-maxsize 4"; do
    # shellcheck disable=SC2086
    same orvillan -f "$g" $o
  done
done
same orvillan -f "$work/x1.ig" -o "$work/out.heap"
same orvillan -v
same orvillan -h
"$old/xandrel" -t complete -s 130 > "$work/big.ig"
same orvillan -maxsize 3 -f "$work/big.ig"
[ $fail = 0 ] && echo "identical ($runs runs)"
exit $fail

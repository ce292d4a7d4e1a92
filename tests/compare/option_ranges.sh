#!/bin/bash
# Every line the programs whose integer options have a range print (standard
# output, standard error, the exit status and the files written), for two
# builds, with values in and out of range, missing, cut short ("1e6") and
# beyond int, and a word after a refused one.
# Usage: tests/compare/option_ranges.sh OLD_BIN_DIR NEW_BIN_DIR
old=$(cd "$1" && pwd) new=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
runs=0 fail=0
one() { # dir out cmd...
  local d=$1 o=$2; shift 2
  rm -rf "$work/run"; mkdir "$work/run"
  local prog=$1; shift
  # Called by name: umbrisk's messages name it as invoked.
  (cd "$work/run" && PATH="$d:$PATH" timeout 120 "$prog" "$@" </dev/null >"$o.out" 2>"$o.err"; echo "status $?" >> "$o.out")
  for w in "$work/run"/*; do [ -f "$w" ] && { echo "== $(basename $w)"; cat "$w"; } >> "$o.out"; done
  sed -i -e 's/execution time:.*/execution time: -/' -e 's/Date: .*/Date: -/' "$o.out"
}
cmpone() {
  one "$old" "$work/a" "$@"; one "$new" "$work/b" "$@"; runs=$((runs+1))
  if ! cmp -s "$work/a.out" "$work/b.out" || ! cmp -s "$work/a.err" "$work/b.err"; then echo "differ: $*"; diff "$work/a.out" "$work/b.out" | head -5; diff "$work/a.err" "$work/b.err" | head -5; fail=1; fi
}
vals="x -1 0 1 2 3 10000 10001 100000 100001 1e6 2147483647 99999999999 -2147483648"
egl=$root/examples/line.egl
for v in $vals; do
  cmpone tarvin -tmax $v -f /nonexistent
  cmpone quanter -bs $v -f /nonexistent
  cmpone quanter -scale $v -f /nonexistent
  cmpone quanter -tmax $v -f /nonexistent
  for o in -dx -dy -n -r; do cmpone ilvaris $o $v -f /nonexistent; done
  cmpone cadrix -moment $v -f /nonexistent
  cmpone yarrisk -nevt $v -f /nonexistent
  cmpone kelvarn -nevt $v -f /nonexistent
  cmpone kelvarn -nrep $v -f /nonexistent
  cmpone morvane -nevt $v -f /nonexistent
  cmpone morvane -nrep $v -f /nonexistent
  cmpone forvale -nevt $v -f /nonexistent
  cmpone pelmark -nevt $v -f /nonexistent
  cmpone yelvorn -nmax $v -f /nonexistent
  cmpone brodel -bound $v -f /nonexistent
  cmpone voltag -nmax $v -f /nonexistent
  cmpone voltag -nmax $v -h
  cmpone umbrisk -precision $v
done
# xandrel draws a graph of the size: only sizes that end quickly.
xvals="x -1 0 1 2 3 1e6 2147483647 99999999999 -2147483648"
for v in $xvals; do
  case $v in 2147483647) ;; *) cmpone xandrel -s $v; cmpone xandrel -t complete -s $v;; esac
  for w in $xvals; do cmpone xandrel -t komplete -s $v $w; done
  cmpone xandrel -t komplete -s $v
done
cmpone xandrel -t komplete -s 2147483646 2
cmpone xandrel -t komplete -s 2 2147483646
# Programs that run as long as the value says: only values that end quickly.
for v in x -1 0 1 2 3 1e6 99999999999 -2147483648; do
  cmpone zonfet -nmax $v -f $root/examples/kite.heap
  cmpone zonfet -order $v -f $root/examples/kite.heap
  cmpone rasmund -nbcycles $v -f /nonexistent
done
# missing values, and a second error after the first
for p in "zonfet -nmax" "zonfet -order" "tarvin -tmax" "quanter -bs" "quanter -scale" "quanter -tmax" "ilvaris -dx" "ilvaris -n" "cadrix -moment" "yarrisk -nevt" "kelvarn -nevt" "kelvarn -nrep" "morvane -nevt" "morvane -nrep" "forvale -nevt" "pelmark -nevt" "rasmund -nbcycles" "yelvorn -nmax" "xandrel -s" "xandrel -t komplete -s" "brodel -bound" "voltag -nmax" "umbrisk -precision"; do
  cmpone $p
  cmpone $p -5 -bogus
  cmpone $p 5 -v
done
# good values through to a run
cmpone zonfet -nmax 3 -order 2 -f $root/examples/kite.heap
cmpone morvane -nevt 5 -nrep 2 -f $root/examples/two_machines.bp
cmpone kelvarn -nevt 5 -nrep 2 -f $root/examples/two_machines.bp
cmpone pelmark -nevt 5 -f $root/examples/two_machines.bp
cmpone ilvaris -dx 3 -dy 4 -n 2 -r 5 -f $egl
cmpone forvale -nevt 3 -f $egl
cmpone yarrisk -nevt 3 -f $egl
cmpone xandrel -t komplete -s 2 3
cmpone xandrel -t random -s 6 -p 0.5
cmpone brodel -bound 3 -f $root/examples/ring.pnl
cmpone voltag -nmax 3 -dump -f $root/examples/two_columns.heap
cmpone voltag -nmax 2097152 -f $root/examples/two_columns.heap
cmpone umbrisk -precision 10 -f $root/examples/cell.txt
[ $fail = 0 ] && echo "identical ($runs runs)"

#!/bin/bash
# What gossamel prints, returns and writes (every file, by name), for two
# builds, on every configuration of its tests and the example, under each
# option, from standard input, with a file it cannot open and under another
# invocation name.
# Usage: tests/compare/gossamel.sh OLD_BIN_DIR NEW_BIN_DIR
set -e
old=$(cd "$1" && pwd) new=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run BIN_DIR OUT NAME BLOCKED ARGS...: in a fresh folder (where BLOCKED, if
# not "-", is a folder in the way of a file), invoked as NAME.
run() {
  dir=$1 out=$2 name=$3 blocked=$4
  shift 4
  rm -rf "$work/run" && mkdir "$work/run"
  [ "$blocked" = - ] || mkdir "$work/run/$blocked"
  status=0
  (cd "$work/run" && exec -a "$name" "$dir/gossamel" "$@") > "$out" 2>&1 < "${STDIN:-/dev/null}" || status=$?
  echo "status $status" >> "$out"
  for w in "$work/run"/*; do
    echo "== ${w##*/}" >> "$out"
    [ -f "$w" ] && cat "$w" >> "$out"
  done
  sed -i -e 's/Date: .*/Date: -/' "$out"
  return 0
}

fail=0 runs=0
compare() {
  run "$old" "$work/a" "$@"
  run "$new" "$work/b" "$@"
  runs=$((runs + 1))
  if ! cmp -s "$work/a" "$work/b"; then
    echo "differ: $* ${STDIN:+< $STDIN}"
    fail=1
  fi
}

for cfg in "$root"/tests/cli/gossamel/fixtures/*.cfg "$root"/examples/atm_network.cfg; do
  for opts in "" "-allfiles" "-distributed" "-no_stats" "-debug" \
              "-allfiles -distributed -no_stats -debug"; do
    compare gossamel - -f "$cfg" $opts
  done
  STDIN=$cfg compare gossamel - -distributed
  for blocked in top_network.pnl switch0.pnl atm_network.cc main.cc session_2+source.pnl; do
    compare gossamel "$blocked" -f "$cfg" -distributed
  done
  compare ./bin/gossamel top_network.pnl -f "$cfg"
done
compare ./bin/gossamel - -f "$work/nowhere.cfg"
compare gossamel - -f
compare gossamel - -h
[ $fail = 0 ] && echo "identical ($runs runs)"
exit $fail

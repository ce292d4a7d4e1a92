#!/bin/bash
# Every line yarrisk's in-process run prints (both streams and the exit
# status), for two builds, at run lengths below, at and beyond the buffer
# size, with and without -debug, on random graphs and every EGL file of the
# tests and examples.
# Usage: tests/compare/yarrisk.sh OLD_BIN_DIR NEW_BIN_DIR
set -e
old=$(cd "$1" && pwd) new=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/g"
for seed in 1 2 3; do python3 "$root/bench/yarrisk/gen_graph.py" 200 "$seed" > "$work/g/yarrisk$seed.egl"; done
for seed in $(seq 0 19); do python3 "$here/egl_random.py" $((seed % 13 + 1)) "$seed" > "$work/g/random$seed.egl"; done
i=0
for f in "$root"/examples/*.egl "$root"/tests/cli/*/fixtures/*.egl; do
  i=$((i + 1))
  cp "$f" "$work/g/fixture$i.egl"
done

run() {
  local status=0 out=$2
  shift 2
  "$@" > "$out" 2>&1 || status=$?
  echo "status $status" >> "$out"
  sed -i -e 's/execution time:.*/execution time: -/' "$out"
}

fail=0 runs=0
for g in "$work"/g/*.egl; do
  for opts in "-nevt 0" "-nevt 1" "-nevt 2" "-nevt 3 -debug" "-nevt 10" "-nevt 37 -debug" "-nevt 1023" \
              "-nevt 1024 -debug" "-nevt 1025" "-nevt 2100" "-nevt 5 -bs 3" "-nevt 2 -bs 8 -debug" \
              "-nevt 9 -bs 8" "-nevt 40 -bs 16 -debug" "-nevt 7 -bs 1"; do
    # shellcheck disable=SC2086
    run "$old" "$work/a" "$old/yarrisk" -f "$g" $opts
    # shellcheck disable=SC2086
    run "$new" "$work/b" "$new/yarrisk" -f "$g" $opts
    sed -i -e "s|$old/||; s|$new/||" "$work/a" "$work/b"
    runs=$((runs + 1))
    if ! cmp -s "$work/a" "$work/b"; then
      echo "differ: yarrisk -f ${g##*/} $opts"
      fail=1
    fi
  done
done
[ "$fail" = 0 ] && echo "identical ($runs runs)"
exit "$fail"

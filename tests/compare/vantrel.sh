#!/bin/bash
# What vantrel prints, returns and writes, for two builds, on every
# configuration of its tests and of gossamel's, the example and random
# configurations (bench/vantrel/growth.py -gen, and random sessions over
# random switches), under each option set.
# Usage: tests/compare/vantrel.sh OLD_BIN_DIR NEW_BIN_DIR [RANDOM_CONFIGS]
set -e
old=$(cd "$1" && pwd) new=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
count=${3:-40}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c"
cp "$root"/tests/cli/vantrel/fixtures/*.cfg "$work/c/"
for f in "$root"/tests/cli/gossamel/fixtures/*.cfg; do [ -f "$f" ] && cp "$f" "$work/c/g_${f##*/}"; done
cp "$root/examples/atm_network.cfg" "$work/c/"
for n in 1 3 17 64 300; do python3 "$root/bench/vantrel/growth.py" -gen $n > "$work/c/grow$n.cfg"; done
python3 - "$work/c" "$count" <<'PY'
import random, sys
d, count = sys.argv[1], int(sys.argv[2])
for seed in range(count):
    r = random.Random(seed)
    w = r.randint(1, 12)
    sizes = [r.choice([1, 2, 4, 8, 16]) for _ in range(w)]
    out = [str(w)] + [f"{s} {r.randint(1, 9)} {r.randint(1, 9)}" for s in sizes]
    n = r.randint(1, 40)
    out.append(str(n))
    for s in range(n):
        law = r.choice(["E 1.0", "C 2.0", "U 0.5 1.5", "B 0.3", "R 2 1.0", "O 1.0 2.0 3.0", "H 2 0.5 1.5"])
        path = r.sample(range(w), r.randint(1, w))
        out.append(f"{law} {len(path)}")
        for k in path:
            out.append(f"{k + 1} {r.randint(1, sizes[k])} {r.randint(1, sizes[k])}")
    if seed % 10 == 9:  # cut short
        out = out[: r.randint(1, len(out))]
    open(f"{d}/rand{seed}.cfg", "w").write("\n".join(out) + "\n")
PY
# run BIN_DIR OUT ARGS...: everything the run leaves, in OUT.
run() {
  local status=0 out=$2
  rm -f "$out.qn"
  "$1/vantrel" "${@:3}" -o "$out.qn" > "$out" 2>&1 || status=$?
  echo "status $status" >> "$out"
  [ -f "$out.qn" ] && cat "$out.qn" >> "$out"
  sed -i -e 's/Date: .*/Date: -/' "$out"
}
diffs=0 runs=0
for c in "$work"/c/*.cfg; do
  for opts in "" "-debug" "-allbounded" "-debug -allbounded -tmax 5"; do
    # shellcheck disable=SC2086
    run "$old" "$work/old" -f "$c" $opts
    # shellcheck disable=SC2086
    run "$new" "$work/new" -f "$c" $opts
    if ! cmp -s "$work/old" "$work/new"; then
      echo "DIFFERS: vantrel -f ${c##*/} $opts"
      diffs=$((diffs + 1))
    fi
    runs=$((runs + 1))
  done
done
echo "vantrel: $runs runs, $diffs differ"
[ "$diffs" -eq 0 ]

#!/bin/bash
# Every line the drivers print and every file they leave, for two builds,
# where work files, resources and temporaries are decided: quanter's,
# yarrisk's and cadrix's resource listing (-c) with ORVHOME unset, wrong or
# right and tools missing or not runnable; their work files named through
# the environment onto an input, a program of the chain, another work file,
# a file there already or a missing folder; morvane's compiled mode, an
# output written aside and the solver folders under TMPDIR unset, empty,
# missing or set.
# Usage: tests/compare/work_files.sh OLD_BIN_DIR NEW_BIN_DIR
old=$(cd "$1" && pwd) new=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
runs=0 fail=0
one() { # bindir out envs... -- cmd...
  local d=$1 o=$2; shift 2
  rm -rf "$work/s"; mkdir "$work/s"; echo old > "$work/s/there"; cp $root/examples/server.pnl $root/examples/line.egl $root/examples/two_machines.bp "$work/s/"
  local envs=()
  while [ "$1" != "--" ]; do local e=${1//@S@/$work/s}; envs+=("${e//@B@/$d}"); shift; done; shift
  local args=(); for a in "$@"; do args+=("${a//@S@/$work/s}"); done
  local prog=${args[0]}; args=("${args[@]:1}")
  (cd "$work/s" && env -u ORVHOME -u TMPDIR PATH="$d:/usr/bin:/bin" "${envs[@]}" timeout 60 "$d/$prog" "${args[@]}" </dev/null >"$o.out" 2>"$o.err"; echo "status $?" >> "$o.out")
  (cd "$work/s"; ls -A | sort; for f in *; do [ -f "$f" ] && { echo "== $f"; cat "$f"; }; done) >> "$o.out" 2>&1
  sed -i -e 's/execution time:.*/execution time: -/' -e 's/Date: .*/Date: -/' -e "s#$d#BIN#g" "$o.out" "$o.err"
  sed -i -E 's#(morvane|quanter|yarrisk|cadrix|orv-lp)[.]?[A-Za-z0-9]{6}#\1.XXXXXX#g' "$o.out" "$o.err"
}
cmpone() {
  one "$old" "$work/a" "$@"; one "$new" "$work/b" "$@"; runs=$((runs+1))
  if ! cmp -s "$work/a.out" "$work/b.out" || ! cmp -s "$work/a.err" "$work/b.err"; then echo "differ: $*"; diff "$work/a.out" "$work/b.out" | head -5; diff "$work/a.err" "$work/b.err" | head -5; fail=1; fi
}
H=ORVHOME=$root/share
for home in "" ORVHOME=/nonexistent $H ORVHOME=; do
  for p in quanter yarrisk cadrix; do
    cmpone $home -- $p -c
    cmpone $home C_COMPILER=nonesuch -- $p -c
    cmpone $home C_COMPILER=/nonexistent/cc -- $p -c
    cmpone $home C_COMPILER=/etc/passwd -- $p -c
    cmpone $home C_COMPILER= -- $p -c
    cmpone $home C_SOURCE_FILE=@nope.c -- $p -c
    cmpone $home C_SOURCE_FILE=nope.c -- $p -c
    cmpone $home DORMUND=/etc -- $p -c
    cmpone $home DUNVESK=nonesuch QUORREL=@x -- $p -c
  done
  cmpone $home PATH= -- quanter -c
done
Q="quanter -compile -f @S@/server.pnl -tmax 5"
Y="yarrisk -compile -f @S@/line.egl -nevt 5"
for e in "TMP_PNL_FILE=@S@/there" "TMP_PNL_FILE=@S@/server.pnl" "TMP_PNL_FILE=@S@/new.pnl" "TMP_PNL_FILE=@S@/new.pnl SIM_NAME=@S@/new.pnl" \
         "SIM_NAME=@S@/server.pnl" "SIM_NAME=@S@/there" "TMP_PNL_FILE=/nonexistent/x.pnl" "TMP_PNL_FILE=@S@/../s/there" "TMP_PNL_FILE=@B@/tarvin" "TMP_DIR=/nonexistent" "TMP_DIR=@S@" ; do
  cmpone $H $e -- $Q
  cmpone $H $e -- $Q -keep
done
for e in "TMP_EGL_FILE=@S@/there" "TMP_EGL_FILE=@S@/line.egl" "TMP_EGL_FILE=@S@/new.egl" "TMP_EGL_FILE=@S@/new.egl SIM_NAME=@S@/new.egl" \
         "SIM_NAME=@S@/line.egl" "SIM_NAME=@S@/there" "TMP_EGL_FILE=/nonexistent/x.egl" "TMP_DIR=@S@"; do
  cmpone $H $e -- $Y
done
C="cadrix -f @S@/line.egl -trans_nb 1 -input_nb 1 -lambda 0.25 -stationary -xfrom 0 -xto 3"
for e in "TMP_EGL_FILE=@S@/line.egl" "TMP_EGL_FILE=@S@/there" "TMP_RES_FILE=@S@/there" "TMP_RES_FILE=@S@/line.egl" \
         "TMP_EGL_FILE=@S@/a TMP_EGL_FILE2=@S@/a" "TMP_EGL_FILE=@S@/a TMP_MAT_FILE=/nonexistent/m" "TMP_EGL_FILE=@S@/a TMP_EGL_FILE2=@S@/b TMP_MAT_FILE=@S@/c TMP_RES_FILE=@S@/there TMP_QUORREL_FILE=@S@/d" \
         "TMP_EGL_FILE=@S@/a TMP_EGL_FILE2=@S@/b TMP_MAT_FILE=@S@/c TMP_RES_FILE=@S@/r TMP_QUORREL_FILE=/nonexistent/d" \
         "TMP_EGL_FILE=@S@/a TMP_EGL_FILE2=@S@/b TMP_MAT_FILE=@S@/c TMP_RES_FILE=@S@/r TMP_QUORREL_FILE=@S@/a" \
         "TMP_QUORREL_FILE=@B@/quorrel" "TMP_MAT_FILE=@S@/out" "TMP_DIR=/nonexistent" "TMP_DIR=@S@"; do
  cmpone $H $e -- $C
  cmpone $H $e -- $C -o @S@/out
  cmpone $H $e -- $C -keep
done
for t in "" TMPDIR= TMPDIR=/nonexistent TMPDIR=@S@ TMPDIR=@S@/; do
  cmpone $t -- morvane -compile -nevt 4 -f @S@/two_machines.bp
  cmpone $t -- morvane -compile -keep -nevt 4 -f @S@/two_machines.bp
  cmpone $t -- zonfet -nmax 3 -f $root/examples/kite.heap -o @S@/there
  cmpone $t -- sabrel -f @S@/server.pnl
  cmpone $t -- dunvesk -f @S@/line.egl
done
[ $fail = 0 ] && echo "identical ($runs runs)"

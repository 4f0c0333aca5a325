#!/bin/sh
# Times .ci/run as CI runs it on a two-core machine: a fresh clone of COMMIT (default HEAD),
# no compiler cache, every build and test job held to cores 0 and 1 (JOBS=2). Prints the
# time of each step, the total and the load beside it once a minute; the log is kept.
# Usage: bench/ci-2core.sh [COMMIT] [CORES]   (CORES defaults to 0,1)
set -e

COMMIT="${1:-HEAD}"
CORES="${2:-0,1}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
WORK="${TMPDIR:-/tmp}/brimstack-ci-2core"
LOG="$WORK.log"

rm -rf "$WORK"
git clone -q "$ROOT" "$WORK"
git -C "$WORK" checkout -q "$(git -C "$ROOT" rev-parse "$COMMIT")"
unset CONFIGURE_FLAGS CCACHE_DIR CCACHE_BASEDIR CMAKE_CXX_COMPILER_LAUNCHER
export CCACHE_DISABLE=1

(while true; do echo "== load $(date +%T) $(cut -d' ' -f1-3 /proc/loadavg)"; sleep 60; done) &
load=$!
trap 'kill $load' EXIT
start=$(date +%s)
status=0
(cd "$WORK" && taskset -c "$CORES" env JOBS=2 .ci/run) >"$LOG" 2>&1 || status=$?
echo "== .ci/run exit $status, total $(( $(date +%s) - start )) s on cores $CORES" >>"$LOG"
grep -E '^== |Total Test time|tests passed|tests failed' "$LOG"
exit $status

#!/bin/sh
# Times DirWalk::allocatedSize on a folder (default /usr) against `du -s -B1` and
# `gdu -n -p -s` with hyperfine, warm cache, and checks that our byte total equals
# the allocated bytes of the folder's regular files as find reports them; then times
# the walk alone, repeated in one process.
# Usage: bench/allocated-size.sh [DIR]
#   BASE=PROGRAM  an older bench_allocated_size, timed in the same hyperfine run
#   CPUS=LIST     run everything under `taskset -c LIST` (e.g. 2-7 on a shared machine)
set -e

DIR="${1:-/usr}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build-bench"
BIN="$BUILD/bench/bench_allocated_size"

missing=""
for tool in hyperfine gdu; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing:$missing"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMSTACK_BENCH=ON >/dev/null
cmake --build "$BUILD" --target bench_allocated_size >/dev/null

ours=$("$BIN" "$DIR")
expected=$(find "$DIR" -type f -printf '%b\n' 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s * 512 }')
echo "DirWalk::allocatedSize:           $ours bytes"
echo "find -type f %b x 512:       $expected bytes"
echo "du -s -B1 (dirs, links once): $(du -s -B1 "$DIR" 2>/dev/null | cut -f1) bytes"
if [ "$ours" != "$expected" ]; then
  echo "MISMATCH: the totals differ" >&2
  exit 1
fi

PIN=""
[ -n "$CPUS" ] && PIN="taskset -c $CPUS"
set --
[ -n "$BASE" ] && set -- -n before "'$BASE' '$DIR'"

json="$BUILD/allocated-size.json"
$PIN hyperfine --warmup 3 --min-runs 10 --ignore-failure --style basic --export-json "$json" \
  "$@" \
  -n allocatedSize "'$BIN' '$DIR'" \
  -n du "du -s -B1 '$DIR'" \
  -n gdu "gdu -n -p -s '$DIR'"

echo
echo "Median (ms):"
awk -F': ' '
  /"command"/ { gsub(/[",]/, "", $2); name = $2 }
  /"median"/  { gsub(/,/, "", $2); median[name] = $2; order[++n] = name }
  END {
    for (i = 1; i <= n; ++i)
      printf "  %-14s %8.1f  %.3fx gdu\n", order[i], median[order[i]] * 1000, median[order[i]] / median["gdu"]
  }
' "$json"
echo
echo "The walk alone: $($PIN "$BIN" --walks 20 "$DIR")"
echo "Load: $(uptime)"

#!/bin/sh
# Times DirWalk::allocatedSize on a folder (default /usr) against `du -s -B1` and
# `gdu -n -p -s` with hyperfine, warm cache and cold (caches dropped before every
# run; needs root), and checks that our byte total equals the allocated bytes of
# the folder's regular files as find reports them; then times the walk alone,
# repeated in one process. It first says how each tool counts hard links and the
# folders' own blocks, found on a small folder it makes: their totals differ by
# that much.
# Usage: bench/allocated-size.sh [DIR]
#   BASE=PROGRAM  an older bench_allocated_size, timed in the same hyperfine run
#   CPUS=LIST     run everything under `taskset -c LIST` (e.g. 2-7 on a shared machine)
#   COLD_RUNS=N   cold runs of each command (3)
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

# How a tool counts, from its total for a folder holding one file of 1 MiB, a
# second name of it (a hard link) and three empty folders.
describe_counting() {
  name="$1"
  total="$2"
  file=$(stat -c '%b * %B' "$PROBE/file" | bc)
  folder=$(stat -c '%b * %B' "$PROBE/a" | bc)
  links="once"
  [ "$total" -ge $((2 * file)) ] && links="once per name"
  folders="not counted"
  rest=$((total - file))
  [ "$links" = "once per name" ] && rest=$((rest - file))
  [ "$rest" -ge $((3 * folder)) ] && folders="counted"
  printf "  %-14s hard links %-14s folders' own blocks %s\n" "$name" "$links," "$folders"
}
PROBE="$(mktemp -d)"
trap 'rm -rf "$PROBE"' EXIT
head -c 1048576 /dev/urandom > "$PROBE/file"
ln "$PROBE/file" "$PROBE/link"
mkdir "$PROBE/a" "$PROBE/b" "$PROBE/c"
echo "How each tool counts:"
describe_counting allocatedSize "$("$BIN" "$PROBE")"
describe_counting du "$(du -s -B1 "$PROBE" | cut -f1)"
describe_counting gdu "$(gdu -n -p -s --no-prefix "$PROBE" | awk '{ print $1 }')"
echo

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

set -- "$@" -n allocatedSize "'$BIN' '$DIR'" -n du "du -s -B1 '$DIR'" -n gdu "gdu -n -p -s '$DIR'"

json="$BUILD/allocated-size.json"
echo "-- warm"
$PIN hyperfine --warmup 3 --min-runs 10 --ignore-failure --style basic --export-json "$json" "$@"
echo
echo "Warm medians:"
"$ROOT/bench/medians.sh" "$json" gdu

if [ "$(id -u)" -eq 0 ]; then
  echo
  echo "-- cold"
  $PIN hyperfine --runs "${COLD_RUNS:-3}" --prepare 'sync; echo 3 > /proc/sys/vm/drop_caches' --ignore-failure \
    --style basic --export-json "$BUILD/allocated-size-cold.json" "$@"
  echo
  echo "Cold medians:"
  "$ROOT/bench/medians.sh" "$BUILD/allocated-size-cold.json" gdu
fi
echo
echo "The walk alone: $($PIN "$BIN" --walks 20 "$DIR")"
echo "Load: $(uptime)"

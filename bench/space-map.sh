#!/bin/sh
# Times one level of the space map (every entry of DIR sized, default /usr)
# against `gdu -n -p -s` and `du -s -B1` in one hyperfine run, warm and then
# cold (page cache dropped before every run; needs root), and checks that the
# level's total equals the allocated bytes of its regular files as find reports
# them (find -xdev: like the map, it stays on the folder's file system).
# Usage: bench/space-map.sh [DIR] [RUNS]
set -e

DIR="${1:-/usr}"
RUNS="${2:-10}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build-bench"
BIN="$BUILD/bench/bench_space_map"

for tool in hyperfine gdu; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "missing: $tool (apt-get install $tool)" >&2
    exit 1
  fi
done

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMSTACK_BENCH=ON >/dev/null
cmake --build "$BUILD" --target bench_space_map >/dev/null

"$BIN" "$DIR"
ours=$("$BIN" "$DIR" | tail -n 1 | cut -f1)
expected=$(find "$DIR" -xdev -type f -printf '%b\n' 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s * 512 }')
echo "space map level total:       $ours bytes"
echo "find -xdev -type f %b x 512: $expected bytes"
echo "du -s -B1 (links once):      $(du -s -B1 "$DIR" 2>/dev/null | cut -f1) bytes"
if [ "$ours" != "$expected" ]; then
  echo "MISMATCH: the totals differ" >&2
  exit 1
fi

warm="$BUILD/space-map-warm.json"
hyperfine --warmup 3 --runs "$RUNS" --ignore-failure --style basic --export-json "$warm" \
  -n spacemap "'$BIN' '$DIR'" \
  -n gdu "gdu -n -p -s '$DIR'" \
  -n du "du -s -B1 '$DIR'"
echo "Warm medians:"; "$ROOT/bench/medians.sh" "$warm"

if [ "$(id -u)" -eq 0 ]; then
  cold="$BUILD/space-map-cold.json"
  hyperfine --runs "$RUNS" --ignore-failure --style basic --export-json "$cold" \
    --prepare 'sync; echo 3 > /proc/sys/vm/drop_caches' \
    -n spacemap "'$BIN' '$DIR'" \
    -n gdu "gdu -n -p -s '$DIR'" \
    -n du "du -s -B1 '$DIR'"
  echo "Cold medians:"; "$ROOT/bench/medians.sh" "$cold"
else
  echo "Cold run skipped: dropping the page cache needs root."
fi

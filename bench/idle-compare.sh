#!/bin/sh
# Two builds' idle cost side by side, interleaved: each run starts OLD then NEW on
# the same virtual display and measures the same screens (all fifteen and the
# tray, or those named in IDLE_ONLY), ROUNDS times.
# Usage: bench/idle-compare.sh OLD_BINARY [NEW_BINARY]   (default NEW: a Release build in build-bench)
#   IDLE_ONLY=Performance IDLE_SECONDS=60 IDLE_ROUNDS=2 taskset -c 2-7 bench/idle-compare.sh /work/base49/brimstack
set -e

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OLD="${1:?usage: bench/idle-compare.sh OLD_BINARY [NEW_BINARY]}"
NEW="${2:-}"
if [ -z "$NEW" ]; then
  cmake -S "$ROOT" -B "$ROOT/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMSTACK_BENCH=ON >/dev/null
  cmake --build "$ROOT/build-bench" --target brimstack >/dev/null
  NEW="$ROOT/build-bench/brimstack"
fi

# Screen names hold spaces ("Smart Scan"): the list is passed as one argument.
set --
[ -n "${IDLE_ONLY:-}" ] && set -- "--only=$IDLE_ONLY" --no-tray
round=1
while [ "$round" -le "${IDLE_ROUNDS:-2}" ]; do
  for bin in "$OLD" "$NEW"; do
    echo "== round $round: $bin; load: $(uptime | sed 's/.*load average: //')"
    python3 "$ROOT/bench/idle.py" "$bin" --seconds "${IDLE_SECONDS:-60}" --settle "${IDLE_SETTLE:-5}" \
      --display "${IDLE_DISPLAY:-:97}" "$@"
  done
  round=$((round + 1))
done

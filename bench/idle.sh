#!/bin/sh
# What Brimstack costs at idle: each of the fifteen screens shown for SECONDS
# (default 60), then the tray alone, on a virtual display of its own (Xvfb
# 1280x800 with openbox and a tray) with a temporary HOME. Prints, per screen,
# the % of one core used and the wake-ups (context switches of all threads) a
# second. Starts no scan and removes nothing.
# Usage: bench/idle.sh [BINARY]      (default: a Release build in build-bench)
#   IDLE_SECONDS=10 IDLE_SETTLE=3 IDLE_DISPLAY=:97 bench/idle.sh /work/base49/brimstack
set -e

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build-bench"
BIN="${1:-}"

missing=""
for tool in Xvfb openbox trayer xdotool xdpyinfo dbus-launch; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: xvfb openbox trayer xdotool x11-utils dbus-x11"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
    xvfb openbox trayer xdotool x11-utils dbus-x11 >/dev/null
fi

if [ -z "$BIN" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMSTACK_BENCH=ON >/dev/null
  cmake --build "$BUILD" --target brimstack >/dev/null
  BIN="$BUILD/brimstack"
fi

echo "$BIN; load: $(uptime | sed 's/.*load average: //')"
python3 "$ROOT/bench/idle.py" "$BIN" --seconds "${IDLE_SECONDS:-60}" --settle "${IDLE_SETTLE:-5}" \
  --display "${IDLE_DISPLAY:-:97}"
echo "load after: $(uptime | sed 's/.*load average: //')"

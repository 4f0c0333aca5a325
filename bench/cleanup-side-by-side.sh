#!/bin/bash
# The junk cleanup beside BleachBit's preview on one home folder: builds a home of
# caches, thumbnails, logs and a Trash (bench/cleanup-home.py), runs the cleanup's scan
# of every category (bench_cleanup_scan) and, where BleachBit is installed,
#   bleachbit --preview system.cache thumbnails.cache system.trash x11.debug_logs
# (and each cleaner alone, to tell which found what), both with HOME and the XDG
# folders set to that home; then prints per kind the bytes each found and the paths
# one offers that the other does not (bench/cleanup-compare.py). Nothing is removed.
# Without BleachBit on PATH its side is skipped, with a line saying so.
# Usage: bench/cleanup-side-by-side.sh [DIR]   (default /tmp/brimstack-cleanup-side;
#        DIR/home is made anew each run, only when this script made it)
# Environment: BUILD (build-bench), BUILD_TYPE (Release), JOBS (3).
set -e -o pipefail

DIR="${1:-/tmp/brimstack-cleanup-side}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build-bench}"
BIN="$BUILD/bench/bench_cleanup_scan"
HOME_DIR="$DIR/home"
MARK="$DIR/.brimstack-cleanup-side"
KINDS="system.cache thumbnails.cache system.trash x11.debug_logs"

LAUNCHER=""
command -v ccache >/dev/null 2>&1 && LAUNCHER="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" -DBRIMSTACK_BENCH=ON $LAUNCHER >/dev/null
cmake --build "$BUILD" -j "${JOBS:-3}" --target bench_cleanup_scan >/dev/null

# Only a home this script made is ever deleted and made again.
if [ -e "$HOME_DIR" ] && [ ! -f "$MARK" ]; then
  echo "$HOME_DIR exists and was not made by this script; give another DIR" >&2
  exit 1
fi
mkdir -p "$DIR"
touch "$MARK"
rm -rf "$HOME_DIR" "$DIR/bleachbit"
python3 "$ROOT/bench/cleanup-home.py" "$HOME_DIR"

export HOME="$HOME_DIR"
export XDG_CACHE_HOME="$HOME_DIR/.cache" XDG_CONFIG_HOME="$HOME_DIR/.config"
export XDG_DATA_HOME="$HOME_DIR/.local/share" XDG_STATE_HOME="$HOME_DIR/.local/state"
unset BRIMSTACK_SYSROOT

"$BIN" > "$DIR/cleanup.txt"
grep '^==' "$DIR/cleanup.txt"

if command -v bleachbit >/dev/null 2>&1; then
  mkdir -p "$DIR/bleachbit"
  # shellcheck disable=SC2086
  bleachbit --preview $KINDS > "$DIR/bleachbit/all.txt" 2>&1
  tail -n 3 "$DIR/bleachbit/all.txt"
  for kind in $KINDS; do
    bleachbit --preview "$kind" > "$DIR/bleachbit/$kind.txt" 2>&1
  done
  python3 "$ROOT/bench/cleanup-compare.py" "$HOME_DIR" "$DIR/cleanup.txt" "$DIR/bleachbit"
else
  echo "bleachbit is not on PATH: BleachBit's side is skipped, Cleanup's alone is shown."
  python3 "$ROOT/bench/cleanup-compare.py" "$HOME_DIR" "$DIR/cleanup.txt"
fi

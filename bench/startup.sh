#!/bin/sh
# Start-up time: from exec to the mapping of the program's main window (the first
# top-level window whose _NET_WM_PID is its process), Brimstack against a minimal Qt
# Widgets window, interleaved (the order rotated every round) on an Xvfb display of
# its own (1280x800) with a session bus of its own. Every run gets a fresh temporary
# HOME and runtime folder. Prints each round, the medians, their ratios to the hello
# window, the shared libraries each process had mapped when its window appeared and
# the median processor time it had used by then (which a busy machine inflates far
# less than the wall time).
# Usage: bench/startup.sh [ROUNDS] [BRIMSTACK] [OTHER_BRIMSTACK]
#   default 15 rounds of build-bench/brimstack (built here); a second binary, e.g.
#   /work/base49/brimstack, joins the same interleaved rounds for a before/after.
set -e

ROUNDS="${1:-15}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build-bench"
HELLO="$BUILD/bench/bench_hello_window"
TIMER="$BUILD/bench/bench_window_mapped"
APP="${2:-$BUILD/brimstack}"
OTHER="${3:-}"

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMSTACK_BENCH=ON >/dev/null
cmake --build "$BUILD" --target bench_hello_window bench_window_mapped brimstack >/dev/null

WORK="$(mktemp -d)"
XVFB=""
BUS=""
cleanup() {
  [ -n "$BUS" ] && kill "$BUS" 2>/dev/null
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
XVFB=$!
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$WORK/display")"
dbus-daemon --session --nofork --nopidfile --print-address=4 4>"$WORK/bus" 2>/dev/null &
BUS=$!
for _ in $(seq 50); do [ -s "$WORK/bus" ] && break; sleep 0.1; done
export DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$WORK/bus")"
unset WAYLAND_DISPLAY XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
export QT_QPA_PLATFORM=xcb

# One run with a fresh HOME and runtime folder; appends "MS LIBS CPU_MS" to $WORK/NAME.
run() {
  home="$(mktemp -d "$WORK/home.XXXXXX")"
  mkdir -m 700 "$home/runtime"
  HOME="$home" XDG_RUNTIME_DIR="$home/runtime" "$TIMER" 20000 "$2" >>"$WORK/$1"
  rm -rf "$home"
}

names="hello new"
set -- "$HELLO" "$APP"
[ -n "$OTHER" ] && names="hello new other" && set -- "$HELLO" "$APP" "$OTHER"
binary() { i=1; for n in $names; do [ "$n" = "$1" ] && { eval "echo \"\${BIN_$i}\""; return; }; i=$((i + 1)); done; }
i=1; for b in "$@"; do eval "BIN_$i=\"\$b\""; i=$((i + 1)); done

# One warm-up run of each, not counted: the page cache holds every library after it.
for n in $names; do run warmup "$(binary "$n")"; done
for n in $names; do : >"$WORK/$n"; done

round=1
while [ "$round" -le "$ROUNDS" ]; do
  # Rotate the order so that no program always runs first or after the same one.
  order="$names"
  k=1; while [ "$k" -lt "$round" ]; do order="$(echo "$order" | awk '{ for (i = 2; i <= NF; i++) printf "%s ", $i; print $1 }')"; k=$((k + 1)); done
  line="  round $(printf '%2d' "$round"):"
  for n in $order; do run "$n" "$(binary "$n")"; done
  for n in $names; do line="$line  $n $(tail -n 1 "$WORK/$n" | cut -d' ' -f1) ms"; done
  echo "$line"
  round=$((round + 1))
done

median() { cut -d' ' -f"${2:-1}" "$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
hello_ms=$(median "$WORK/hello")
echo
echo "Median from exec to the window mapped, $ROUNDS interleaved rounds (load $(cut -d' ' -f1-3 /proc/loadavg)):"
for n in $names; do
  ms=$(median "$WORK/$n")
  awk -v n="$n" -v ms="$ms" -v h="$hello_ms" -v libs="$(tail -n 1 "$WORK/$n" | cut -d' ' -f2)" \
    -v cpu="$(median "$WORK/$n" 3)" -v hcpu="$(median "$WORK/hello" 3)" -v bin="$(binary "$n")" \
    'BEGIN { printf "  %-6s %8.1f ms  %5.2fx hello  %3s libraries mapped  cpu %6.1f ms (%4.2fx)  %s\n", n, ms, ms / h, libs, cpu, cpu / hcpu, bin }'
done

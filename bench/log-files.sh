#!/bin/sh
# Times the Log Files scan on a home of 1,000 logs: 40 programs in the state folder
# with 20 logs each (800 files, plain, rotated and compressed), 40 "logs" folders of
# 5 files each (200 files), and the session logs. Prints the logs category's time of
# each run, warm (the first run reads the tree into the cache).
#   bench/log-files.sh [BENCH_CLEANUP_SCAN] [RUNS]
# Two builds side by side: run it once with each binary.
set -eu
BIN=${1:-build/bench/bench_cleanup_scan}
RUNS=${2:-7}
HOME_DIR=$(mktemp -d)
trap 'rm -rf "$HOME_DIR"' EXIT
STATE="$HOME_DIR/.local/state"
for app in $(seq 1 40); do
    mkdir -p "$STATE/app$app/logs"
    for n in $(seq 1 20); do
        case $((n % 3)) in
        0) name="run$n.log" ;;
        1) name="app.log.$n" ;;
        *) name="app.log.$n.gz" ;;
        esac
        head -c 6000 /dev/zero > "$STATE/app$app/$name"
    done
    for n in $(seq 1 5); do
        head -c 6000 /dev/zero > "$STATE/app$app/logs/part$n.txt"
    done
done
head -c 6000 /dev/zero > "$HOME_DIR/.xsession-errors"
head -c 6000 /dev/zero > "$HOME_DIR/.xsession-errors.old"
echo "logs: $(find "$STATE" -type f | wc -l) files below the state folder"
AS=""
if [ "${3:-}" = desktop ]; then
    chmod 755 "$HOME_DIR"
    chown -R 65534:65534 "$HOME_DIR"
    AS="setpriv --reuid=65534 --regid=65534 --clear-groups"
    $AS sh -c 'sleep 0 & exec sleep 600' &
    ZOMBIE_PARENT=$!
    $AS python3 -c 'import ctypes, time; ctypes.CDLL(None).prctl(4, 0, 0, 0, 0); time.sleep(600)' &
    AGENT=$!
    trap 'kill $ZOMBIE_PARENT $AGENT; rm -rf "$HOME_DIR"' EXIT
    sleep 1
fi
scan() { HOME="$HOME_DIR" XDG_STATE_HOME= XDG_CACHE_HOME= $AS "$BIN"; }
for run in $(seq 1 "$RUNS"); do
    scan | grep '^== logs' | sed "s/^/run $run: /"
done | tee /dev/stderr | sed 's/.*(\([0-9]*\) ms).*/\1/' | sort -n | awk '{ t[NR] = $1 } END { print "median: " t[int((NR + 1) / 2)] " ms" }'
echo "offered: $(scan | grep -c '^logs	')"

#!/bin/sh
# Times a Similar Photos scan of DIR (bench_photos analyze: finding, analysis,
# detail check of the look-alike pairs, grouping) beside an older bench_photos on
# the same folder in the same run, round after round, warm and cold (caches dropped
# before every run; needs root). Prints each round and the medians: the scan, the
# scan by the print alone (no detail check, a scan of its own), the least any detail
# check could take (the print and each picture of a look-alike pair decoded once
# more, bare), the least a check by keypoints could take (the scan's analysis and the
# keypoints of each picture in a pair, no pair compared), the analysis against a bare
# scaled decode of the same files, and the peak memory.
# Usage: bench/similar-photos.sh DIR
#        bench/similar-photos.sh all PARENT
#   all           the three folders the scan is held to, made in PARENT where missing
#                 and timed one after the other: burst200 (200 frames of one burst),
#                 scenes100 (100 different scenes of one colour and layout, which the
#                 print alone joins) and library2000 (2,000 photos taken ten a day, a
#                 tenth bursts and a tenth photographed pages)
#   BASE=PROGRAM  an older bench_photos (built with -DBRIMSTACK_BENCH=ON from an older
#                 commit): its whole scan, or finding and analysis where it has no
#                 detail check
#   RUNS=N        rounds of each (3)
#   MODES=warm    warm runs alone (as root, warm and cold by default)
# Make DIR with: build-bench/bench/bench_photos generate DIR 2000 4000 24
set -e

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BIN="${BUILD:-$ROOT/build-bench}/bench/bench_photos"
RUNS="${RUNS:-3}"
export QT_QPA_PLATFORM=offscreen

if [ "$1" = all ] && [ -n "$2" ]; then
  [ -d "$2/burst200" ] || "$BIN" burst "$2/burst200" 200
  [ -d "$2/scenes100" ] || "$BIN" scenes "$2/scenes100" 100
  [ -d "$2/library2000" ] || "$BIN" generate "$2/library2000" 2000 4000 24
  for folder in burst200 scenes100 library2000; do
    echo "== $folder"
    "$0" "$2/$folder"
  done
  exit 0
fi

DIR="$1"
[ -d "$DIR" ] || { echo "usage: $0 DIR | all PARENT (BASE=older bench_photos, RUNS=3)"; exit 2; }
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT

drop_caches() {
  sync
  echo 3 > /proc/sys/vm/drop_caches
}

# The scan in ms of an older bench_photos' output: finding plus analysis from one
# without the detail check, the whole scan from one with it.
base_scan() {
  if grep -q '^detail check:' "$1"; then
    sed -n 's/^detail check:.*scan in all \([0-9]*\) ms.*/\1/p' "$1"
  else
    sed -n 's/.*found in \([0-9]*\) ms; [0-9]* analysed in \([0-9]*\) ms.*/\1 \2/p' "$1" | awk '{print $1 + $2}'
  fi
}

# The print-alone scan in ms of an older bench_photos' output, where it has one.
base_alone() {
  sed -n 's/^by the print alone.*scan in all \([0-9]*\) ms.*/\1/p' "$1"
}

median() {
  sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

round() { # MODE N
  if [ -n "$BASE" ]; then
    [ "$1" = cold ] && drop_caches
    "$BASE" analyze "$DIR" normal 0 > "$OUT/base-$1-$2" 2>/dev/null
  fi
  [ "$1" = cold ] && drop_caches
  "$BIN" analyze "$DIR" normal 0 "$1" > "$OUT/ours-$1-$2" 2>/dev/null
  ours="$OUT/ours-$1-$2"
  scan=$(sed -n 's/^detail check:.*scan in all \([0-9]*\) ms.*/\1/p' "$ours")
  alone=$(sed -n 's/^by the print alone.*scan in all \([0-9]*\) ms.*/\1/p' "$ours")
  echo "$scan" >> "$OUT/scan-$1"
  least=$(sed -n 's/^by the print and a bare second decode.*scan in all \([0-9]*\) ms.*/\1/p' "$ours")
  echo "$alone" >> "$OUT/alone-$1"
  echo "$least" >> "$OUT/least-$1"
  keypoints=$(sed -n 's/^least by keypoints.*scan in all \([0-9]*\) ms.*/\1/p' "$ours")
  echo "$keypoints" >> "$OUT/keypoints-$1"
  line="$1 $2: scan $scan ms, by the print alone $alone ms, the print and bare second decodes $least ms"
  line="$line, the least by keypoints $keypoints ms"
  if [ -n "$BASE" ]; then
    base_scan "$OUT/base-$1-$2" >> "$OUT/base-$1"
    base_alone "$OUT/base-$1-$2" >> "$OUT/base-alone-$1"
    line="$line, before $(tail -n 1 "$OUT/base-$1") ms (by its print alone $(base_alone "$OUT/base-$1-$2") ms)"
  fi
  echo "$line; $(sed -n 's/^analysis: .*: \([0-9.]*x the floor\)/analysis \1/p' "$ours");" \
    "$(sed -n 's/.*\(peak memory [0-9]* MB\)/\1/p' "$ours")"
}

modes=warm
if [ -n "$MODES" ]; then modes="$MODES"; elif [ "$(id -u)" -eq 0 ]; then modes="warm cold"; else echo "not root: warm only"; fi
for mode in $modes; do
  [ "$mode" = warm ] && "$BIN" analyze "$DIR" normal 0 > /dev/null 2>&1
  i=1
  while [ "$i" -le "$RUNS" ]; do
    round "$mode" "$i"
    i=$((i + 1))
  done
  scan=$(median < "$OUT/scan-$mode")
  alone=$(median < "$OUT/alone-$mode")
  least=$(median < "$OUT/least-$mode")
  summary="$mode medians: scan $scan ms, by the print alone $alone ms ($(echo "$scan $alone" | awk '{printf "%.2f", $1 / $2}')x)"
  summary="$summary, the print and bare second decodes $least ms"
  keypoints=$(median < "$OUT/keypoints-$mode")
  summary="$summary, the least by keypoints $keypoints ms ($(echo "$keypoints $alone" | awk '{printf "%.2f", $1 / $2}')x)"
  if [ -n "$BASE" ]; then
    before=$(median < "$OUT/base-$mode")
    summary="$summary; before $before ms: scan $(echo "$scan $before" | awk '{printf "%.2f", $1 / $2}')x,"
    summary="$summary the print and bare second decodes $(echo "$least $before" | awk '{printf "%.2f", $1 / $2}')x"
    if [ -s "$OUT/base-alone-$mode" ]; then
      before_alone=$(median < "$OUT/base-alone-$mode")
      summary="$summary; before, by its print alone $before_alone ms ($(echo "$before $before_alone" | awk '{printf "%.2f", $1 / $2}')x)"
    fi
  fi
  echo "$summary"
done
sed -n 's/^detail check: .*; \([0-9]* groups, the largest of [0-9]*\);.*/the scan: \1/p' "$OUT/ours-warm-1"
sed -n 's/^by the print alone.*: \([0-9]* groups, the largest of [0-9]*\),.*/by the print alone: \1/p' "$OUT/ours-warm-1"
grep '^  pairs of' "$OUT/ours-warm-1"

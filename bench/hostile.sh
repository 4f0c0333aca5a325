#!/bin/sh
# Time and peak memory of every hostile case, for one build or for two side by side
# (before and after a change): bench/hostile.sh BUILD [OTHER_BUILD]. Each BUILD is a
# build folder configured with -DBRIMSTACK_BENCH=ON; bench_hostile is built in it.
# A case that runs longer than TIME_LIMIT seconds (default 120) is stopped. Each line:
# build, wall-clock seconds, peak resident MB, the first line the case printed.
set -e
limit=${TIME_LIMIT:-120}

for build in "$@"; do
  cmake --build "$build" -j "${JOBS:-$(nproc)}" --target bench_hostile >/dev/null
done

for name in $("$1/bench/bench_hostile"); do
  echo "$name"
  for build in "$@"; do
    report=$(mktemp)
    output=$(mktemp)
    /usr/bin/time -v timeout "$limit" "$build/bench/bench_hostile" "$name" >"$output" 2>"$report" || true
    seconds=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$report" \
              | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }')
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$report" | awk '{ printf "%.0f", $1 / 1024 }')
    printf '  %-40s %8s s %6s MB  %s\n' "$build" "$seconds" "$peak" "$(head -n 1 "$output")"
    rm -f "$report" "$output"
  done
done

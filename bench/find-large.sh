#!/bin/sh
# Times LargeFilesModel::findLarge against `find DIR -type f -size +50000000c` with
# hyperfine, warm cache, on /usr and on a generated tree of 200,000 files (kept in
# $TREE between runs). The two do not ask quite the same question (findLarge
# judges allocated bytes, never enters packages and skips the Trash; find judges
# the logical length), so only the times are compared.
# Usage: bench/find-large.sh [DIR ...]   (default: /usr and the generated tree)
set -e

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build-bench}"
BIN="$BUILD/bench/bench_find_large"
TREE="${TREE:-/tmp/brimstack-bench-tree}"

if ! command -v hyperfine >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: hyperfine"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends hyperfine >/dev/null
fi

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMSTACK_BENCH=ON >/dev/null
cmake --build "$BUILD" --target bench_find_large >/dev/null

# 10 folders of 20 subfolders of 999 empty files, and 20 files of 60 MB reserved
# on disk: 199,800 files, 210 folders.
make_tree() {
  [ -f "$TREE/.complete" ] && return
  echo "Generating $TREE"
  rm -rf "$TREE"
  for d in $(seq 0 199); do mkdir -p "$TREE/d$((d / 20))/s$d"; done
  (cd "$TREE" && for d in $(seq 0 199); do seq -f "d$((d / 20))/s$d/f%g" 1 999; done | xargs touch)
  for i in $(seq 0 19); do fallocate -l 60000000 "$TREE/d$((i / 2))/s$((i * 10))/big$i.bin"; done
  touch "$TREE/.complete"
}

if [ $# -eq 0 ]; then
  make_tree
  set -- /usr "$TREE"
fi

for dir in "$@"; do
  echo
  echo "== $dir: $("$BIN" "$dir") (findLarge), $(find "$dir" -type f -size +50000000c 2>/dev/null | wc -l) files (find)"
  json="$BUILD/find-large-$(echo "$dir" | tr '/' '_').json"
  hyperfine --warmup 3 --min-runs 10 --ignore-failure --style basic --export-json "$json" \
    -n findLarge "'$BIN' '$dir'" \
    -n find "find '$dir' -type f -size +50000000c"
  echo "Median (ms):"
  awk -F': ' '
    /"command"/ { gsub(/[",]/, "", $2); name = $2 }
    /"median"/  { gsub(/,/, "", $2); printf "  %-10s %8.1f\n", name, $2 * 1000 }
  ' "$json"
done

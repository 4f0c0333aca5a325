#!/bin/sh
# Times the duplicate finder (bench_duplicates, run as the app runs it: with a
# never-touch list of a few entries) against jdupes -r -q, rmlint, fdupes and
# rdfind with hyperfine on /usr and on a generated tree: warm cache, then cold
# (caches dropped before every run; needs root). First it checks
# that the finder's groups are those of `jdupes -r -H -A` (hard links count as
# copies, hidden files left out) once jdupes's output is restricted to files of
# at least 524,288 bytes outside bundles; last it measures the full digest's
# throughput on one thread and on one per core.
# Usage: bench/duplicates.sh [DIR ...]   (default: /usr and the generated tree)
#        bench/duplicates.sh same-size   many files of one size: 18,000 distinct
#                                        files of 1 MiB and 2,000 copies (20 GB)
set -e

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build-bench}"
BIN="$BUILD/bench/bench_duplicates"
TREE="${TREE:-/tmp/brimstack-dups-tree}"
RUNS="${RUNS:-5}"
COLD_RUNS="${COLD_RUNS:-3}"

need() {
  command -v "$1" >/dev/null 2>&1 && return
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: $2"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "$2" >/dev/null
}
need hyperfine hyperfine
need jdupes jdupes
need rmlint rmlint
need fdupes fdupes
need rdfind rdfind

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMSTACK_BENCH=ON >/dev/null
cmake --build "$BUILD" --target bench_duplicates >/dev/null

# 100 folders of 200 small files (jdupes compares those too), 300 distinct files
# of 0.5 to 4 MB with 120 of them copied once or twice, 40 pairs of one size that
# differ only in the middle, hard links, and copies in a hidden folder and in a
# bundle (neither searched).
make_tree() {
  [ -f "$TREE/.complete" ] && return
  echo "Generating $TREE"
  rm -rf "$TREE"
  mkdir -p "$TREE"
  for d in $(seq 0 99); do
    mkdir -p "$TREE/small/d$d"
    for f in $(seq 0 199); do
      head -c $(( (f * 331 + d * 17) % 65536 + 1 )) /dev/urandom > "$TREE/small/d$d/f$f"
    done
  done
  for i in $(seq 0 299); do
    mkdir -p "$TREE/big/g$((i % 30))"
    head -c $(( 524288 + (i * 12347) % 3500000 )) /dev/urandom > "$TREE/big/g$((i % 30))/file$i.bin"
  done
  for i in $(seq 0 119); do
    mkdir -p "$TREE/copies/c$((i % 12))"
    cp "$TREE/big/g$((i % 30))/file$i.bin" "$TREE/copies/c$((i % 12))/copy$i.bin"
    [ $((i % 3)) -eq 0 ] && cp "$TREE/big/g$((i % 30))/file$i.bin" "$TREE/copies/c$((i % 12))/again$i.bin"
  done
  for i in $(seq 0 39); do
    mkdir -p "$TREE/middle"
    head -c 2000000 /dev/urandom > "$TREE/middle/m$i.bin"
    cp "$TREE/middle/m$i.bin" "$TREE/middle/n$i.bin"
    printf 'x' | dd of="$TREE/middle/n$i.bin" bs=1 seek=1000000 conv=notrunc 2>/dev/null
  done
  mkdir -p "$TREE/links" "$TREE/.hidden" "$TREE/Tool.app/Contents"
  for i in $(seq 0 19); do
    ln "$TREE/big/g$((i % 30))/file$i.bin" "$TREE/links/link$i.bin"
  done
  for i in $(seq 200 209); do
    cp "$TREE/big/g$((i % 30))/file$i.bin" "$TREE/.hidden/"
    cp "$TREE/big/g$((i % 30))/file$i.bin" "$TREE/Tool.app/Contents/"
  done
  touch "$TREE/.complete"
}

# Where every file has the same size, the quick digests decide: each file's
# first and last 64 KiB are read, and the copies in full.
SAME_SIZE_TREE="${SAME_SIZE_TREE:-/tmp/brimstack-dups-same-size}"
make_same_size_tree() {
  [ -f "$SAME_SIZE_TREE/.complete" ] && return
  echo "Generating $SAME_SIZE_TREE"
  rm -rf "$SAME_SIZE_TREE"
  for d in $(seq 0 99); do
    mkdir -p "$SAME_SIZE_TREE/d$d"
    for f in $(seq 0 179); do
      head -c 1048576 /dev/urandom > "$SAME_SIZE_TREE/d$d/f$f.bin"
    done
  done
  for i in $(seq 0 1999); do
    cp "$SAME_SIZE_TREE/d$((i % 100))/f$((i / 100)).bin" "$SAME_SIZE_TREE/d$(((i + 37) % 100))/copy$i.bin"
  done
  touch "$SAME_SIZE_TREE/.complete"
}

# Groups in a form `diff` can compare: paths sorted inside each group, groups
# sorted, one group per line. With --jdupes, only groups of files of at least
# 524,288 bytes, their paths inside bundles left out.
normalize() {
  python3 -c '
import os, sys
bundles = {"app", "appex", "bundle", "framework", "plugin", "kext", "xpc", "qlgenerator", "mdimporter",
           "prefpane", "saver", "component", "photoslibrary", "musiclibrary", "tvlibrary", "imovielibrary",
           "fcpbundle", "logicx", "band", "vmwarevm", "pvm", "utm", "sparsebundle", "rtfd"}
def in_bundle(path):
    folders = path.split("/")[1:-1]
    return any("." in f[1:] and f.rsplit(".", 1)[1].lower() in bundles for f in folders)
jdupes = len(sys.argv) > 1
groups, group = [], []
for line in sys.stdin.read().split("\n") + [""]:
    if line:
        group.append(line)
        continue
    if jdupes and group:
        group = [p for p in group if not in_bundle(p) and os.lstat(p).st_size >= 524288]
    if len(group) >= 2:
        groups.append("\t".join(sorted(group)))
    group = []
print("\n".join(sorted(groups)))
' "$@"
}

compare_groups() {
  dir="$1"
  out="$BUILD/duplicates-$(echo "$dir" | tr '/' '_')"
  "$BIN" "$dir" | normalize > "$out.ours"
  jdupes -r -H -A -q "$dir" | normalize --jdupes > "$out.jdupes"
  if diff -q "$out.ours" "$out.jdupes" >/dev/null; then
    echo "Groups: $(wc -l < "$out.ours"), the same as jdupes -r -H -A (>= 524,288 bytes, outside bundles)"
  else
    echo "Groups differ from jdupes: diff $out.ours $out.jdupes"
  fi
}

# rmlint and rdfind write their reports to a file they name themselves (rmlint by
# replacing it): a scratch file each, never a device such as /dev/null, which run as
# root would be turned into a regular file.
REPORTS="$(mktemp -d)"
trap 'rm -rf "$REPORTS"' EXIT

timings() {
  dir="$1"
  json="$BUILD/duplicates-$(echo "$dir" | tr '/' '_')"
  set -- -n bench_duplicates "'$BIN' '$dir' >/dev/null" -n jdupes "jdupes -r -q '$dir' >/dev/null" \
    -n rmlint "rmlint -T df -o fdupes:'$REPORTS/rmlint.txt' '$dir' >/dev/null" -n fdupes "fdupes -r -q '$dir' >/dev/null" \
    -n rdfind "rdfind -dryrun true -outputname '$REPORTS/rdfind.txt' '$dir' >/dev/null"
  if [ "$WARM" = 1 ]; then
    echo "-- warm"
    hyperfine --warmup 1 --runs "$RUNS" --ignore-failure --style basic --export-json "$json-warm.json" "$@"
    echo "Warm medians:"; "$ROOT/bench/medians.sh" "$json-warm.json"
  fi
  if [ "$(id -u)" -eq 0 ]; then
    echo "-- cold"
    hyperfine --runs "$COLD_RUNS" --prepare 'sync; echo 3 > /proc/sys/vm/drop_caches' --ignore-failure \
      --style basic --export-json "$json-cold.json" "$@"
    echo "Cold medians:"; "$ROOT/bench/medians.sh" "$json-cold.json"
  fi
}

WARM=1
if [ "$1" = same-size ]; then
  # 20 GB stay in no page cache: only the cold run means something.
  make_same_size_tree
  WARM=0
  set -- "$SAME_SIZE_TREE"
elif [ $# -eq 0 ]; then
  make_tree
  set -- /usr "$TREE"
fi

for dir in "$@"; do
  echo
  echo "== $dir"
  compare_groups "$dir"
  timings "$dir"
  "$BIN" "$dir" --digest-rate >/dev/null
done

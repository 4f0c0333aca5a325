#!/bin/sh
# Times the duplicate finder (bench_duplicates, run as the app runs it: with a
# never-touch list of a few entries) against jdupes, rmlint, fdupes and rdfind,
# each given the finder's job: files of at least 524,288 bytes, hidden files and
# folders left out, hard links counted as copies:
#   jdupes -r -H -A -X size+=:512k      rmlint -T df --size 512KB (hidden skipped by default)
#   fdupes -r -H -A -G 524288           rdfind -minsize 524288 -removeidentinode false
# rdfind cannot leave hidden folders out: it compares them too, and its groups are
# checked without them. First it checks that every peer's groups are the finder's
# (the peers' groups restricted to files outside bundles, which the finder does not
# enter); then it times all of them with hyperfine, warm cache and cold (caches
# dropped before every run; needs root), and reads each one's bytes read from the
# disk, cold (/proc/PID/io read_bytes: by the whole process, and of the tree alone
# with each tool's program loaded first) and its processor time; last it measures the
# full digest's throughput on one thread and on one per core.
# Usage: bench/duplicates.sh [DIR ...]   (default: /usr and the generated tree)
#        bench/duplicates.sh same-size   many files of one size: SAME_SIZE_FILES
#                                        (20,000) files of 1 MiB, a tenth of them
#                                        copies of others (20 GB)
#   BASE=PROGRAM  an older bench_duplicates, timed beside the current one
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

# Where every file has the same size, the probes decide: each file's first page is
# read, and the copies in full.
SAME_SIZE_TREE="${SAME_SIZE_TREE:-/tmp/brimstack-dups-same-size}"
SAME_SIZE_FILES="${SAME_SIZE_FILES:-20000}"
make_same_size_tree() {
  [ -f "$SAME_SIZE_TREE/.complete" ] && return
  echo "Generating $SAME_SIZE_TREE"
  rm -rf "$SAME_SIZE_TREE"
  copies=$((SAME_SIZE_FILES / 10))
  per_folder=$(((SAME_SIZE_FILES - copies) / 100))
  for d in $(seq 0 99); do
    mkdir -p "$SAME_SIZE_TREE/d$d"
    for f in $(seq 0 $((per_folder - 1))); do
      head -c 1048576 /dev/urandom > "$SAME_SIZE_TREE/d$d/f$f.bin"
    done
  done
  for i in $(seq 0 $((copies - 1))); do
    cp "$SAME_SIZE_TREE/d$((i % 100))/f$((i / 100 % per_folder)).bin" "$SAME_SIZE_TREE/d$(((i + 37) % 100))/copy$i.bin"
  done
  touch "$SAME_SIZE_TREE/.complete"
}

# Groups in a form `diff` can compare: paths sorted inside each group, groups
# sorted, one group per line. With --peer, groups as a peer gives them, from
# which the files the finder does not compare are taken out: those inside bundles
# or hidden folders below DIR, and those under 524,288 bytes.
normalize() {
  python3 -c '
import os, sys
bundles = {"app", "appex", "bundle", "framework", "plugin", "kext", "xpc", "qlgenerator", "mdimporter",
           "prefpane", "saver", "component", "photoslibrary", "musiclibrary", "tvlibrary", "imovielibrary",
           "fcpbundle", "logicx", "band", "vmwarevm", "pvm", "utm", "sparsebundle", "rtfd"}
peer = len(sys.argv) > 2
root = sys.argv[1].rstrip("/")
def searched(path):
    folders = path[len(root):].split("/")[1:-1]
    return not any(f.startswith(".") or ("." in f[1:] and f.rsplit(".", 1)[1].lower() in bundles) for f in folders) \
        and os.lstat(path).st_size >= 524288
groups, group = [], []
for line in sys.stdin.read().split("\n") + [""]:
    if line:
        group.append(line)
        continue
    if peer:
        group = [p for p in group if searched(p)]
    if len(group) >= 2:
        groups.append("\t".join(sorted(group)))
    group = []
print("\n".join(sorted(groups)))
' "$@"
}

# rdfind's report as groups of paths, a blank line after each (the form of the others).
rdfind_groups() {
  python3 -c '
import sys
groups = {}
for line in open(sys.argv[1], encoding="utf-8", errors="surrogateescape"):
    if line.startswith("#"):
        continue
    fields = line.rstrip("\n").split(" ", 7)
    if len(fields) == 8:
        groups.setdefault(abs(int(fields[1])), []).append(fields[7])
for paths in groups.values():
    print("\n".join(paths) + "\n")
' "$1"
}

# rmlint and rdfind write their reports to a file they name themselves (rmlint by
# replacing it): a scratch file each, never a device such as /dev/null, which run as
# root would be turned into a regular file.
REPORTS="$(mktemp -d)"
trap 'rm -rf "$REPORTS"' EXIT

# Each tool's command line, the finder's job given to every peer.
set_commands() {
  dir="$1"
  OURS="'$BIN' '$dir'"
  JDUPES="jdupes -r -H -A -q -X size+=:512k '$dir'"
  RMLINT="rmlint -T df --size 512KB -o fdupes:'$REPORTS/rmlint.txt' '$dir'"
  FDUPES="fdupes -r -H -A -q -G 524288 '$dir'"
  RDFIND="rdfind -minsize 524288 -removeidentinode false -dryrun true -outputname '$REPORTS/rdfind.txt' '$dir'"
}

compare_groups() {
  dir="$1"
  out="$BUILD/duplicates-$(echo "$dir" | tr '/' '_')"
  sh -c "$OURS" | normalize "$dir" > "$out.ours"
  echo "Groups: $(wc -l < "$out.ours") found by the finder"
  sh -c "$JDUPES" | normalize "$dir" --peer > "$out.jdupes"
  sh -c "$RMLINT" >/dev/null 2>&1; normalize "$dir" --peer < "$REPORTS/rmlint.txt" > "$out.rmlint"
  sh -c "$FDUPES" | normalize "$dir" --peer > "$out.fdupes"
  sh -c "$RDFIND" >/dev/null 2>&1; rdfind_groups "$REPORTS/rdfind.txt" | normalize "$dir" --peer > "$out.rdfind"
  for peer in jdupes rmlint fdupes rdfind; do
    if diff -q "$out.ours" "$out.$peer" >/dev/null; then
      echo "  $peer: the same groups"
    else
      echo "  $peer: GROUPS DIFFER: diff $out.ours $out.$peer"
    fi
  done
}

drop_caches() {
  sync
  echo 3 > /proc/sys/vm/drop_caches
}

# Bytes a command reads from the disk, cold, and its processor time (user +
# system): the shell that waited for it holds its counts in /proc/$$/io and stat.
# With a second command, that one runs first, after the caches are dropped: the
# tool run on an empty folder, so its program and libraries are in memory and only
# what it reads of the tree is counted (the app has loaded its own long before a
# search starts).
cold_read() {
  drop_caches
  [ -n "$2" ] && sh -c "$2" >/dev/null 2>&1
  sh -c 'sh -c "$0" >/dev/null 2>&1
    echo "$(sed -n "s/^read_bytes: //p" /proc/$$/io)" $(cut -d" " -f16,17 /proc/$$/stat)' "$1"
}

reads() {
  [ "$(id -u)" -eq 0 ] || return 0
  empty="$REPORTS/empty"
  mkdir -p "$empty"
  tools="bench_duplicates:OURS jdupes:JDUPES rmlint:RMLINT fdupes:FDUPES rdfind:RDFIND"
  [ -n "$BASE" ] && tools="before:BASE_CMD $tools"
  set_commands "$empty"
  for tool in $tools; do eval "LOAD_${tool#*:}=\"\$${tool#*:}\""; done
  LOAD_BASE_CMD="'$BASE' '$empty'"
  set_commands "$1"
  echo "Cold: bytes read from the disk (read_bytes) by the whole process, and of the tree alone (the"
  echo "tool's program and libraries loaded first, by a run on an empty folder); processor time"
  for tool in $tools; do
    name="${tool%:*}"; var="${tool#*:}"
    eval "cmd=\"\$$var\"; load=\"\$LOAD_$var\""
    whole=$(cold_read "$cmd")
    tree=$(cold_read "$cmd" "$load")
    echo "$name $whole $tree"
  done | awk -v tick="$(getconf CLK_TCK)" '
    { name[NR] = $1; whole[NR] = $2; tree[NR] = $5; cpu[NR] = ($6 + $7) / tick; if ($1 == "jdupes") ref = NR }
    END {
      printf "  %-16s %12s %8s %12s %8s %9s\n", "", "whole", "", "tree alone", "", "processor"
      for (i = 1; i <= NR; ++i)
        printf "  %-16s %9.1f MB %6.2fx %9.1f MB %6.2fx %7.2f s\n", name[i], whole[i] / 1e6,
          ref ? whole[i] / whole[ref] : 0, tree[i] / 1e6, ref ? tree[i] / tree[ref] : 0, cpu[i]
    }'
  echo "Where the finder's time and reads go, cold (the program's own libraries are read before main()):"
  drop_caches
  "$BIN" "$1" --phases 2>&1 >/dev/null | sed 's/^/  /'
}

timings() {
  dir="$1"
  json="$BUILD/duplicates-$(echo "$dir" | tr '/' '_')"
  set -- ${BASE:+-n before "$BASE_CMD >/dev/null"} -n bench_duplicates "$OURS >/dev/null" -n jdupes "$JDUPES >/dev/null" \
    -n rmlint "$RMLINT >/dev/null" -n fdupes "$FDUPES >/dev/null" -n rdfind "$RDFIND >/dev/null"
  echo "-- warm"
  hyperfine --warmup 1 --runs "$RUNS" --ignore-failure --style basic --export-json "$json-warm.json" "$@"
  echo "Warm medians:"; "$ROOT/bench/medians.sh" "$json-warm.json" jdupes
  if [ "$(id -u)" -eq 0 ]; then
    echo "-- cold"
    hyperfine --runs "$COLD_RUNS" --prepare 'sync; echo 3 > /proc/sys/vm/drop_caches' --ignore-failure \
      --style basic --export-json "$json-cold.json" "$@"
    echo "Cold medians:"; "$ROOT/bench/medians.sh" "$json-cold.json" jdupes
  fi
}

if [ "$1" = same-size ]; then
  make_same_size_tree
  set -- "$SAME_SIZE_TREE"
elif [ $# -eq 0 ]; then
  make_tree
  set -- /usr "$TREE"
fi

echo "Load: $(uptime)"
for dir in "$@"; do
  echo
  echo "== $dir"
  set_commands "$dir"
  BASE_CMD="'$BASE' '$dir'"
  compare_groups "$dir"
  reads "$dir"
  timings "$dir"
  "$BIN" "$dir" --digest-rate >/dev/null
done
echo "Load: $(uptime)"

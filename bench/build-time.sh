#!/bin/sh
# Times a clean build of two commits side by side in one hyperfine run: each is
# cloned into its own folder and built from an empty build folder, without
# ccache, with the flags `make test` uses. Then runs each side's tests once.
# Usage: bench/build-time.sh BEFORE [AFTER] [RUNS]   (AFTER defaults to HEAD)
set -e

BEFORE="${1:?usage: bench/build-time.sh BEFORE [AFTER] [RUNS]}"
AFTER="${2:-HEAD}"
RUNS="${3:-1}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
WORK="${TMPDIR:-/tmp}/brimstack-build-time"

if ! command -v hyperfine >/dev/null 2>&1; then
  echo "missing: hyperfine (apt-get install hyperfine)" >&2
  exit 1
fi

rm -rf "$WORK"
mkdir -p "$WORK"
for side in before after; do
  [ "$side" = before ] && commit="$BEFORE" || commit="$AFTER"
  git clone -q "$ROOT" "$WORK/$side"
  git -C "$WORK/$side" checkout -q "$(git -C "$ROOT" rev-parse "$commit")"
done

build() {
  echo "cd $WORK/$1 && cmake -S . -B b -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMSTACK_WERROR=ON >/dev/null && CCACHE_DISABLE=1 cmake --build b -j $(nproc) >/dev/null"
}

hyperfine --runs "$RUNS" \
  --prepare "rm -rf $WORK/before/b" --command-name "clean build $BEFORE" "$(build before)" \
  --prepare "rm -rf $WORK/after/b" --command-name "clean build $AFTER" "$(build after)" \
  --export-json "$WORK/build.json"

for side in before after; do
  echo "== ctest -j $(nproc), $side"
  (cd "$WORK/$side/b" && QT_QPA_PLATFORM=offscreen /usr/bin/time -f "wall %e s" \
     ctest -j "$(nproc)" 2>&1 | tail -n 4)
done

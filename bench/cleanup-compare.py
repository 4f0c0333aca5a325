#!/usr/bin/env python3
"""Compares what the junk cleanup offers on a home folder with what BleachBit's
preview lists there, kind by kind (bench/cleanup-side-by-side.sh runs both).

Kinds, each BleachBit cleaner with the Cleanup categories that cover it:
  system.cache      App Cache Files and Developer Caches, their entries in the cache folder
  thumbnails.cache  App Cache Files: the thumbnail folders (~/.cache/thumbnails, ~/.thumbnails)
  system.trash      Trash
  x11.debug_logs    Log Files

Bytes are allocated bytes (blocks x 512) on both sides: Cleanup's as its scan
measured them, BleachBit's measured here from the regular files it lists (its own
figures are rounded). A file BleachBit lists counts as found by Cleanup when it lies
inside an entry Cleanup offers; BleachBit's own settings folder is not counted.

Usage: cleanup-compare.py HOME CLEANUP-OUTPUT [BLEACHBIT-OUTPUT-DIR]
  CLEANUP-OUTPUT: bench_cleanup_scan's lines; BLEACHBIT-OUTPUT-DIR: one
  KIND.txt per cleaner, as `bleachbit --preview KIND` printed it (absent: skipped).
"""

import os
import sys

KINDS = ["system.cache", "thumbnails.cache", "system.trash", "x11.debug_logs"]


def inside(path, folder):
    return path == folder or path.startswith(folder.rstrip("/") + "/")


def allocated(path):
    try:
        status = os.lstat(path)
    except OSError:
        return 0
    return status.st_blocks * 512 if os.path.isfile(path) and not os.path.islink(path) else 0


def mib(size):
    return "%.2f MB" % (size / 1e6)


def cleanup_items(output):
    items = []
    with open(output, "rb") as lines:
        for line in lines:
            if line.startswith(b"=="):
                continue
            category, size, path = line.rstrip(b"\n").split(b"\t", 2)
            items.append((category.decode(), int(size), os.path.realpath(os.fsdecode(path))))
    return items


def kind_of(item, cache_home, thumbnail_folders):
    category, _, path = item
    if category == "caches" and path in thumbnail_folders:
        return "thumbnails.cache"
    if category in ("caches", "dev") and inside(path, cache_home) and path != cache_home:
        return "system.cache"
    if category == "trash":
        return "system.trash"
    if category == "logs":
        return "x11.debug_logs"
    return None


def bleachbit_files(output, home, own_settings):
    """The regular files one preview lists (folders it would remove once empty hold no bytes)."""
    files = set()
    with open(output, "rb") as lines:
        for raw in lines:
            line = os.fsdecode(raw.rstrip(b"\n"))
            at = line.find(home + "/")
            if at <= 0:
                continue
            path = os.path.realpath(line[at:].rstrip())
            if not inside(path, own_settings) and os.path.isfile(path) and not os.path.islink(path):
                files.add(path)
    return files


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    home = os.path.realpath(sys.argv[1])
    cache_home = os.path.realpath(os.environ.get("XDG_CACHE_HOME") or os.path.join(home, ".cache"))
    config_home = os.path.realpath(os.environ.get("XDG_CONFIG_HOME") or os.path.join(home, ".config"))
    thumbnail_folders = {os.path.join(cache_home, "thumbnails"), os.path.join(home, ".thumbnails")}
    items = cleanup_items(sys.argv[2])
    bleachbit_dir = sys.argv[3] if len(sys.argv) == 4 else None

    found = {kind: set() for kind in KINDS}
    if bleachbit_dir:
        for kind in KINDS:
            found[kind] = bleachbit_files(os.path.join(bleachbit_dir, kind + ".txt"), home,
                                          os.path.join(config_home, "bleachbit"))
    everything_bleachbit = set().union(*found.values())

    for kind in KINDS:
        ours = [item for item in items if kind_of(item, cache_home, thumbnail_folders) == kind]
        print("== %s" % kind)
        print("  Cleanup:   %10d bytes (%s) in %d item(s)" % (sum(i[1] for i in ours), mib(sum(i[1] for i in ours)), len(ours)))
        if not bleachbit_dir:
            for _, size, path in sorted(ours, key=lambda i: i[2]):
                print("    offers %10d %s" % (size, path))
            continue
        theirs = found[kind]
        size = sum(allocated(path) for path in theirs)
        print("  BleachBit: %10d bytes (%s) in %d file(s)" % (size, mib(size), len(theirs)))
        missed = sorted(path for path in theirs if not any(inside(path, item[2]) for item in items))
        print("  BleachBit offers, Cleanup does not: %d file(s), %d bytes" % (len(missed), sum(allocated(p) for p in missed)))
        for path in missed:
            print("    %10d %s" % (allocated(path), path))
        print("  Cleanup offers, BleachBit does not:")
        for _, size, path in sorted(ours, key=lambda i: i[2]):
            shared = sum(allocated(p) for p in everything_bleachbit if inside(p, path))
            if shared == 0:
                print("    %10d %s" % (size, path))
            elif shared < size:
                print("    %10d %s (BleachBit lists %d bytes of it)" % (size - shared, path, shared))

    others = [item for item in items if kind_of(item, cache_home, thumbnail_folders) is None]
    print("== offered by Cleanup in none of these kinds")
    for category, size, path in sorted(others, key=lambda i: i[2]):
        print("    %-6s %10d %s" % (category, size, path))
    if not bleachbit_dir:
        print("BleachBit: not run (not on PATH); only Cleanup's side is shown.")


if __name__ == "__main__":
    main()

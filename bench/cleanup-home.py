#!/usr/bin/env python3
"""Builds a home folder for bench/cleanup-side-by-side.sh: what a desktop user's home
keeps in the places a cleanup reads, at a small scale.

- caches (~/.cache): two browsers' caches, a font and a shader cache, the sound theme's
  cache, the desktop's session state (dconf, sessions), pip's and npm's caches;
- thumbnails in ~/.cache/thumbnails and the older ~/.thumbnails;
- npm's content cache (~/.npm/_cacache);
- logs: the X server's (~/.local/share/xorg), the session log and the one before it,
  and logs in the state folder (~/.local/state) beside what is no log there (undo
  history, a window layout, a log four levels down);
- a Trash with two items and their info files;
- a cleanup's own settings (~/.config/bleachbit), not to be counted.

Usage: cleanup-home.py HOME   (HOME must not exist yet)
"""

import os
import sys


def write(home, relative, size):
    path = os.path.join(home, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(os.urandom(size) if size else b"")


FILES = [
    (".cache/mozilla/firefox/abcd1234.default-esr/cache2/entries/0A1B2C", 900_000),
    (".cache/mozilla/firefox/abcd1234.default-esr/cache2/entries/3D4E5F", 350_000),
    (".cache/mozilla/firefox/abcd1234.default-esr/startupCache/startupCache.8.little", 120_000),
    (".cache/chromium/Default/Cache/Cache_Data/data_1", 700_000),
    (".cache/chromium/Default/Code Cache/js/index", 60_000),
    (".cache/fontconfig/3830d5c3ddfd5cd38a049b759396e72e-le64.cache-9", 40_000),
    (".cache/mesa_shader_cache/index", 90_000),
    (".cache/event-sound-cache.tdb.4f8e2a0c9b7d4e21a3c5f6b7d8e9f0a1.x86_64-pc-linux-gnu", 12_000),
    (".cache/dconf/user", 2_000),
    (".cache/sessions/xfce4-session-host:0", 3_000),
    (".cache/pip/http-v2/a/b/c/d/e/0123456789", 400_000),
    (".cache/thumbnails/normal/0f1e2d3c4b5a69788796a5b4c3d2e1f0.png", 30_000),
    (".cache/thumbnails/large/0f1e2d3c4b5a69788796a5b4c3d2e1f0.png", 80_000),
    (".cache/thumbnails/fail/gnome-thumbnail-factory/1234.png", 1_000),
    (".thumbnails/normal/aa11bb22cc33dd44ee55ff6677889900.png", 25_000),
    (".thumbnails/large/aa11bb22cc33dd44ee55ff6677889900.png", 70_000),
    (".npm/_cacache/content-v2/sha512/ab/cd/ef0123", 500_000),
    (".npm/_cacache/index-v5/12/34/5678", 10_000),
    (".local/share/xorg/Xorg.0.log", 40_000),
    (".local/share/xorg/Xorg.0.log.old", 38_000),
    (".xsession-errors", 200_000),
    (".xsession-errors.old", 246_000),
    (".local/state/wireplumber/logs/wireplumber.log", 30_000),
    (".local/state/editor/logs/editor.log", 600_000),
    (".local/state/editor/logs/editor.log.1", 400_000),
    (".local/state/syncer/syncer.log", 300_000),
    (".local/state/syncer/syncer.log.1", 150_000),
    (".local/state/syncer/syncer.log.2.gz", 100_000),
    (".local/state/editor/undo/file-history.db", 250_000),
    (".local/state/editor/window-layout.json", 4_000),
    (".local/state/syncer/state.json", 2_000),
    (".local/state/deep/a/b/c/too-deep.log", 5_000),
    (".local/share/Trash/files/old-report.pdf", 150_000),
    (".local/share/Trash/files/photos/img_0001.jpg", 300_000),
    (".config/bleachbit/bleachbit.ini", 1_000),
]

TRASH_INFO = {
    "old-report.pdf": "/home/ann/Documents/old-report.pdf",
    "photos": "/home/ann/Pictures/photos",
}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    home = sys.argv[1]
    os.makedirs(home)
    for relative, size in FILES:
        write(home, relative, size)
    for name, original in TRASH_INFO.items():
        info = os.path.join(home, ".local/share/Trash/info", name + ".trashinfo")
        os.makedirs(os.path.dirname(info), exist_ok=True)
        with open(info, "w") as out:
            out.write("[Trash Info]\nPath=%s\nDeletionDate=2026-11-02T10:11:12\n" % original)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Generates a home folder for bench/devtools.sh.

DIR/home gets FOLDERS folders in all: PROJECTS projects of every artifact kind the
developer clean-up knows (node_modules, .next, Rust target, Python environments,
Gradle build and .gradle, Swift .build, Pods), NODE_FILES files spread over the
node_modules folders (one of them far larger than the others, packages nested in
packages), look-alikes without their markers (a CMake build, a Maven target, an
env without pyvenv.cfg, a node_modules without package.json), a few package
caches and Xcode folders, and plain folders with empty files around them (a tenth
hidden). Half the projects are dated 200 days back. GIT_PROJECTS of the projects
are git repositories with their sources committed, and one in four of those also
commits a hand-written file inside an artifact folder. DIR/artifacts.txt lists the
project artifacts the scan must find, one path a line, sorted.
The same arguments give the same tree.

Usage: devtools-home.py DIR [FOLDERS] [PROJECTS] [NODE_FILES] [GIT_PROJECTS]
"""

import os
import random
import subprocess
import sys
import time

OLD = time.time() - 200 * 86400


class Home:
    def __init__(self, root):
        self.root = root
        self.folders = 0
        self.files = 0
        self.artifacts = []

    def mkdir(self, path):
        os.mkdir(path)
        self.folders += 1

    def makedirs(self, path):
        missing = []
        while not os.path.isdir(path):
            missing.append(path)
            path = os.path.dirname(path)
        for folder in reversed(missing):
            self.mkdir(folder)

    def write(self, path, size=0):
        with open(path, "wb") as out:
            if size:
                out.write(b"x" * size)
        self.files += 1

    def files_in(self, folder, names, rng):
        for name in names:
            self.write(os.path.join(folder, name), rng.randint(1, 6000))


def package(home, folder, files, rng, nested):
    """One npm package holding `files` files; returns the files written."""
    home.mkdir(folder)
    home.write(os.path.join(folder, "package.json"), rng.randint(200, 2000))
    left = files - 1
    lib = os.path.join(folder, "lib")
    if left > 0:
        home.mkdir(lib)
    sub = 0
    while left > 0:
        if nested and left > 6 and rng.random() < 0.15:
            deps = os.path.join(folder, "node_modules")
            if not os.path.isdir(deps):
                home.mkdir(deps)
            take = min(left, rng.randint(2, 6))
            package(home, os.path.join(deps, "dep%d" % sub), take, rng, False)
            sub += 1
            left -= take
            continue
        home.write(os.path.join(lib, "m%d.js" % left), rng.randint(1, 6000))
        left -= 1
    return files


def node_modules(home, project, files, rng):
    modules = os.path.join(project, "node_modules")
    home.mkdir(modules)
    done = 0
    index = 0
    while done < files:
        take = min(files - done, rng.randint(2, 12))
        done += package(home, os.path.join(modules, "pkg%d" % index), take, rng, True)
        index += 1
    home.artifacts.append(modules)


def tree(home, folder, spec, rng):
    """Writes {subfolder: spec} or a file count below folder."""
    for name, inner in spec.items():
        path = os.path.join(folder, name)
        home.makedirs(path)
        if isinstance(inner, dict):
            tree(home, path, inner, rng)
        else:
            home.files_in(path, ["f%d.o" % i for i in range(inner)], rng)


def artifact(home, project, name, spec, rng):
    path = os.path.join(project, name)
    home.mkdir(path)
    tree(home, path, spec, rng)
    home.artifacts.append(path)


def sources(home, project, markers, rng):
    for marker in markers:
        home.write(os.path.join(project, marker), rng.randint(50, 900))
    src = os.path.join(project, "src")
    home.mkdir(src)
    for i in range(rng.randint(1, 3)):
        sub = os.path.join(src, "part%d" % i)
        home.mkdir(sub)
        home.files_in(sub, ["file%d.txt" % j for j in range(3)], rng)


def make_project(home, project, kind, node_files, rng):
    home.makedirs(project)
    if kind in ("node", "next"):
        sources(home, project, ["package.json"] + (["next.config.js"] if kind == "next" else []), rng)
        node_modules(home, project, node_files, rng)
        if kind == "next":
            artifact(home, project, ".next", {"cache": {"webpack": 12}, "server": 6, "static": {"chunks": 8}}, rng)
    elif kind == "rust":
        sources(home, project, ["Cargo.toml", "Cargo.lock"], rng)
        artifact(home, project, "target", {"debug": {"deps": 20, "build": 6, "incremental": 6}}, rng)
    elif kind == "venv":
        name = rng.choice([".venv", "venv", "env"])
        sources(home, project, ["requirements.txt"], rng)
        path = os.path.join(project, name)
        artifact(home, project, name, {"bin": 6, "lib": {"python3.11": {"site-packages": {"pkg%d" % i: 5 for i in range(6)}}}}, rng)
        home.write(os.path.join(path, "pyvenv.cfg"), 80)
    elif kind == "gradle":
        sources(home, project, [rng.choice(["build.gradle", "build.gradle.kts"]), "settings.gradle"], rng)
        artifact(home, project, "build", {"classes": {"java": {"main": 15}}, "libs": 2}, rng)
        artifact(home, project, ".gradle", {"8.5": {"fileHashes": 3}}, rng)
    elif kind == "gradle-settings":
        sources(home, project, ["settings.gradle.kts"], rng)
        artifact(home, project, ".gradle", {"8.5": {"fileHashes": 3}}, rng)
        home.mkdir(os.path.join(project, "build"))  # no build.gradle: not offered
    elif kind == "swift":
        sources(home, project, ["Package.swift"], rng)
        artifact(home, project, ".build", {"debug": {"Module.build": 10}, "checkouts": 5}, rng)
    elif kind == "pods":
        sources(home, project, ["Podfile", "Podfile.lock"], rng)
        artifact(home, project, "Pods", {"Pod%d" % i: 6 for i in range(5)}, rng)
    if rng.random() < 0.5:
        for name in os.listdir(project):
            path = os.path.join(project, name)
            if path not in home.artifacts:
                os.utime(path, (OLD, OLD), follow_symlinks=False)


def git(project, *args):
    env = dict(os.environ, GIT_AUTHOR_NAME="bench", GIT_AUTHOR_EMAIL="bench@example.org",
               GIT_COMMITTER_NAME="bench", GIT_COMMITTER_EMAIL="bench@example.org",
               GIT_AUTHOR_DATE="@%d +0000" % OLD, GIT_COMMITTER_DATE="@%d +0000" % OLD)
    subprocess.run(["git", "-C", project, *args], env=env, check=True, stdout=subprocess.DEVNULL)


def make_repository(home, project, tracked_artifact):
    """Commits the project's sources (and, when asked, a file inside one artifact);
    keeps the project's last change where it was."""
    stamp = max(os.lstat(os.path.join(project, name)).st_mtime for name in os.listdir(project))
    artifacts = [path for path in home.artifacts if os.path.dirname(path) == project]
    git(project, "init", "-q")
    sources_only = [name for name in os.listdir(project)
                    if name != ".git" and os.path.join(project, name) not in artifacts]
    git(project, "add", "--", *sources_only)
    if tracked_artifact and artifacts:
        notes = os.path.join(artifacts[0], "NOTES.md")
        home.write(notes, 120)
        git(project, "add", "--", os.path.relpath(notes, project))
    git(project, "commit", "-q", "-m", "Sources")
    for name in os.listdir(project):
        path = os.path.join(project, name)
        if path not in artifacts:
            os.utime(path, (stamp, stamp), follow_symlinks=False)


def look_alikes(home, rng, count):
    """Folders named like artifacts whose markers are missing."""
    for i in range(count):
        project = os.path.join(home.root, "code", "misc", "other%d" % i)
        home.makedirs(project)
        kind = i % 4
        if kind == 0:
            home.write(os.path.join(project, "CMakeLists.txt"), 300)
            tree(home, os.path.join(project, "build"), {"CMakeFiles": 5}, rng)
        elif kind == 1:
            home.write(os.path.join(project, "pom.xml"), 300)
            tree(home, os.path.join(project, "target"), {"classes": 5}, rng)
        elif kind == 2:
            tree(home, os.path.join(project, "env"), {"bin": 3}, rng)
        else:
            tree(home, os.path.join(project, "node_modules"), {"left": 3}, rng)


def caches(home, rng):
    places = {
        ".npm/_cacache": {"content-v2": {"sha512": 30}},
        ".cache/pip": {"http": 20},
        ".cargo/registry/cache": {"index": 10},
        ".gradle/caches": {"modules-2": 10},
        "Library/Developer/Xcode/DerivedData": {
            "App-abcdefghijklmnopqrstuvwxyz": {"Build": 8},
            "Tool-zyxwvutsrqponmlkjihgfedcba": {"Index": 4},
        },
        "Library/Developer/Xcode/iOS DeviceSupport": {"17.0 (21A329)": 3, "16.4 (20E247)": 3},
    }
    for place, spec in places.items():
        path = os.path.join(home.root, place)
        home.makedirs(path)
        tree(home, path, spec, rng)


def node_shares(count, total, rng):
    """`total` files over `count` node_modules: one takes a fifth, the rest vary."""
    if count == 0:
        return []
    big = total // 5 if count > 1 else total
    weights = [rng.uniform(0.2, 1.8) for _ in range(count - 1)]
    scale = (total - big) / sum(weights) if weights else 0
    shares = [big] + [max(2, int(w * scale)) for w in weights]
    shares[-1] += total - sum(shares)
    return shares


def project_paths(home, count, rng):
    places = []
    for i in range(count):
        style = i % 4
        if style == 0:
            places.append(os.path.join(home.root, "code", "org%d" % (i % 13), "proj%d" % i))
        elif style == 1:
            places.append(os.path.join(home.root, "work", "clients", "c%d" % (i % 7), "repos", "proj%d" % i))
        elif style == 2:
            places.append(os.path.join(home.root, "Documents", "side", "y%d" % (2015 + i % 9), "proj%d" % i))
        else:
            places.append(os.path.join(home.root, "src", "proj%d" % i))
    return places


def filler(home, budget, rng):
    """Plain folders, breadth first (none deeper than 8), 0 to 3 empty files each."""
    tops = ["Documents", "Pictures", "Music", "Videos", "Downloads", "archive", "notes", "Desktop", ".local/share/stuff"]
    queue = []
    for top in tops:
        path = os.path.join(home.root, top, "plain")
        home.makedirs(path)
        queue.append((path, 1))
    head = 0
    while home.folders < budget and head < len(queue):
        folder, depth = queue[head]
        head += 1
        for f in range(rng.randint(0, 3)):
            home.write(os.path.join(folder, "note%d.txt" % f))
        if depth >= 8:
            continue
        for c in range(rng.randint(2, 8)):
            if home.folders >= budget:
                break
            child = os.path.join(folder, "d%d" % c)
            home.mkdir(child)
            queue.append((child, depth + 1))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    folders = int(sys.argv[2]) if len(sys.argv) > 2 else 200_000
    projects = int(sys.argv[3]) if len(sys.argv) > 3 else 500
    node_files = int(sys.argv[4]) if len(sys.argv) > 4 else 100_000
    git_projects = int(sys.argv[5]) if len(sys.argv) > 5 else 0
    rng = random.Random(23)
    home = Home(os.path.join(out, "home"))
    os.makedirs(home.root)

    kinds = ["node"] * 34 + ["next"] * 6 + ["rust"] * 14 + ["venv"] * 14 + ["gradle"] * 9 + ["gradle-settings"] * 1 \
        + ["swift"] * 6 + ["pods"] * 6
    chosen = [kinds[i % len(kinds)] for i in range(projects)]
    rng.shuffle(chosen)
    shares = iter(node_shares(sum(k in ("node", "next") for k in chosen), node_files, rng))
    paths = project_paths(home, projects, rng)
    for path, kind in zip(paths, chosen):
        make_project(home, path, kind, next(shares) if kind in ("node", "next") else 0, rng)
    for index, path in enumerate(paths[:git_projects]):
        make_repository(home, path, index % 4 == 0)
    look_alikes(home, rng, 40)
    caches(home, rng)
    filler(home, folders, rng)

    with open(os.path.join(out, "artifacts.txt"), "w") as listing:
        listing.write("".join(path + "\n" for path in sorted(home.artifacts)))
    print("%s: %d folders, %d files, %d projects (%d git repositories), %d artifacts" %
          (home.root, home.folders, home.files, projects, min(git_projects, projects), len(home.artifacts)))


if __name__ == "__main__":
    main()

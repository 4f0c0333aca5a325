#!/usr/bin/env python3
"""The source checks CI runs, on a copy of src/ and tests/ with one line planted: each planted line
that breaks a rule fails its check and is named, and the tree as it is passes. The checks read the
build of the tree (BUILD, default build/) as well: the copy's planted file is preprocessed with the
flags its unity batch is built with, and a planted decode is compiled into an object of a build of
its own for the check of the built code."""
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.abspath(os.environ.get("BUILD") or os.path.join(ROOT, "build"))


class Checks(unittest.TestCase):
    def setUp(self):
        self.copy = tempfile.mkdtemp(prefix="brimstack-checks-")
        self.addCleanup(shutil.rmtree, self.copy)
        shutil.copytree(os.path.join(ROOT, "src"), os.path.join(self.copy, "src"))
        shutil.copytree(os.path.join(ROOT, "scripts"), os.path.join(self.copy, "scripts"))
        shutil.copytree(os.path.join(ROOT, "tests"), os.path.join(self.copy, "tests"),
                        ignore=shutil.ignore_patterns("data", "corpus", "regressions"))

    def run_check(self, name, planted=None, root=None, build=BUILD):
        """Runs the check of the copy (or of `root`); the compiler reads only the batch of the
        planted file."""
        environment = dict(os.environ, BUILD=build)
        environment.pop("CHECK_SOURCES", None)
        if planted:
            environment["CHECK_SOURCES"] = planted if planted.startswith("tests/") else "src/" + planted
        return subprocess.run([os.path.join(root or self.copy, "scripts", name)], capture_output=True, text=True,
                              env=environment)

    def plant(self, file, line):
        """Appends `line` to `file`, under src/ unless it starts with tests/."""
        folder = "" if file.startswith("tests/") else "src"
        with open(os.path.join(self.copy, folder, file), "a") as source:
            source.write(line + "\n")

    def test_the_tree_as_it_is_passes(self):
        for check in ("check-includes", "check-file-reads"):
            with self.subTest(check=check):
                result = self.run_check(check, root=ROOT)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_includes_the_compiler_reads_however_written(self):
        """Spellings a reading of the text passes, and links: the compiler's reading names each."""
        upward = "platform/files -> platform/desktop is not allowed"
        cases = [
            ("digraph", "platform/files/Paths.cpp", '%:include "platform/desktop/Desktop.h"', upward),
            ("comment first", "platform/files/Paths.cpp", '/**/ #include "platform/desktop/Desktop.h"', upward),
            ("line splice", "platform/files/Paths.cpp", '#include \\\n"platform/desktop/Desktop.h"', upward),
            ("macro", "platform/files/Paths.cpp", '#define PLANTED_UP "platform/desktop/Desktop.h"\n#include PLANTED_UP',
             upward),
            ("linked folder", "platform/files/Paths.cpp", '#include "platform/files/desk/Desktop.h"', upward),
            ("linked file", "platform/files/Paths.cpp", '#include "platform/files/Near.h"', upward),
            # A support header answers to the room of every test that includes it, and a test
            # header of a folder to that folder's.
            ("support header", "tests/support/HomeTest.h", '#include "app/Backdrop.h"',
             "tests/largefiles/LargeFilesModelTest.cpp via tests/support/HomeTest.h: app/Backdrop.h "
             "(largefiles -> app is not allowed)"),
            ("test header", "tests/hardware/MachineSources.h", '%:include "app/Backdrop.h"',
             "hardware -> app is not allowed"),
        ]
        readers = {"tests/support/HomeTest.h": "tests/largefiles/LargeFilesModelTest.cpp",
                   "tests/hardware/MachineSources.h": "tests/hardware/HardwareViewTest.cpp"}
        for name, file, line, named in cases:
            with self.subTest(case=name):
                self.setUp()
                os.symlink("../desktop", os.path.join(self.copy, "src/platform/files/desk"))
                os.symlink("../desktop/Desktop.h", os.path.join(self.copy, "src/platform/files/Near.h"))
                self.plant(file, line)
                result = self.run_check("check-includes", planted=readers.get(file, file))
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(named, result.stdout + result.stderr)

    def test_decoders_in_the_built_code_are_named(self):
        """An object of the build that references a picture decoder fails, whatever the source
        spelled; the picture reader's own object may."""
        planted = """
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
class QSvgRenderer { public: explicit QSvgRenderer(const QString& file); };
void planted(const QString& path, const QByteArray& bytes)
{
    auto read = [&](auto&& make) { return make(path); };
    QImage image = read([](const QString& p) { return QImage(p); });
    QPixmap pixmap(path);
    image.load(path);
    pixmap.load(path);
    QIcon icon(path);
    QSvgRenderer renderer(path);
    image = QImage::fromData(bytes);
}
"""
        decoders = ["QImage::QImage(QString const&", "QPixmap::QPixmap(QString const&", "QImage::load(",
                    "QPixmap::load(", "QIcon::QIcon(QString const&)", "QSvgRenderer::QSvgRenderer(QString const&)",
                    "QImage::fromData("]
        for object_name, fails in (("CMakeFiles/brimstack_widgets.dir/Unity/unity_0_cxx.cxx.o", True),
                                   ("CMakeFiles/brimstack_core.dir/src/platform/formats/PictureReader.cpp.o", False)):
            with self.subTest(object=object_name):
                build = self.build_of(planted, object_name)
                result = self.run_check("check-file-reads", build=build)
                self.assertEqual(result.returncode, 1 if fails else 0, result.stdout + result.stderr)
                for decoder in decoders if fails else []:
                    self.assertIn(decoder, result.stdout)

    def build_of(self, code, object_name):
        """A build folder whose one object, `object_name`, is `code` compiled with the flags of
        the tree's widgets library."""
        with open(os.path.join(BUILD, "compile_commands.json")) as commands:
            entry = next(e for e in json.load(commands) if "brimstack_widgets.dir/Unity" in e["command"])
        arguments = shlex.split(entry["command"])
        flags = [a for before, a in zip(arguments, arguments[1:])
                 if a.startswith(("-I", "-D", "-std", "-f")) or "-isystem" in (a, before)]
        build = tempfile.mkdtemp(prefix="brimstack-checks-build-")
        self.addCleanup(shutil.rmtree, build)
        source = os.path.join(build, "planted.cpp")
        with open(source, "w") as out:
            out.write(code)
        os.makedirs(os.path.join(build, os.path.dirname(object_name)))
        command = [arguments[0]] + flags + ["-o", object_name, "-c", source]
        compiled = subprocess.run(command, cwd=build, capture_output=True, text=True)
        self.assertEqual(compiled.returncode, 0, compiled.stderr)
        with open(os.path.join(build, "compile_commands.json"), "w") as out:
            json.dump([{"directory": build, "command": shlex.join(command), "file": source}], out)
        return build

    def test_planted_lines_fail_and_are_named(self):
        cases = [
            # A room of the view kit includes a room above it.
            ("check-includes", "ui/paint/TextLabel.cpp", '#include "ui/controls/PushButton.h"',
             "ui/paint -> ui/controls is not allowed"),
            ("check-includes", "ui/lists/LazyRowList.cpp", '#include "ui/stage/ModuleHeader.h"',
             "ui/lists -> ui/stage is not allowed"),
            # A file of the view kit outside its rooms, where the kit stood before it had rooms.
            ("check-includes", "ui/paint/TextLabel.cpp", '#include "ui/Theme.h"', "outside the rooms of ui"),
            # A room of the platform includes a room above it, or one beside it further up.
            ("check-includes", "platform/files/Paths.cpp", '#include "platform/desktop/Desktop.h"',
             "platform/files -> platform/desktop is not allowed"),
            ("check-includes", "platform/formats/SquashFs.cpp", '#include "platform/processes/ToolRunner.h"',
             "platform/formats -> platform/processes is not allowed"),
            # The same in angle brackets, through '..', or by a path from the including file.
            ("check-includes", "platform/files/Paths.cpp", "#include <platform/desktop/Desktop.h>",
             "platform/files -> platform/desktop is not allowed"),
            ("check-includes", "platform/files/Paths.cpp", '#include "platform/files/../desktop/Desktop.h"',
             "platform/files -> platform/desktop is not allowed"),
            ("check-includes", "platform/files/Paths.cpp", '#include "../desktop/Desktop.h"',
             "platform/files -> platform/desktop is not allowed"),
            ("check-includes", "util/Text.cpp", "#include <removal/RemovalCenter.h>", "util -> removal is not allowed"),
            # A test includes what the code it tests may include, its own folder's headers
            # and the test support.
            ("check-includes", "tests/platform/files/TrashTest.cpp", '#include "removal/InTrash.h"',
             "tests/platform/files/TrashTest.cpp: removal/InTrash.h (platform -> removal is not allowed)"),
            ("check-includes", "tests/platform/formats/PngChunksTest.cpp", "#include <platform/places/ScreenshotPlaces.h>",
             "platform/formats -> platform/places is not allowed"),
            ("check-includes", "tests/largefiles/LargeFilesModelTest.cpp", '#include "duplicates/DupFixture.h"',
             "largefiles -> duplicates is not allowed"),
            # A file of the platform outside its rooms.
            ("check-includes", "platform/files/Paths.cpp", '#include "platform/Stray.h"',
             "outside the rooms of platform"),
            # Picture analysis is the photos module's alone.
            ("check-includes", "cleanup/CleanupModel.cpp", '#include "imaging/FeaturePrint.h"',
             "only photos may include imaging"),
            # A lower layer includes a higher one.
            ("check-includes", "util/Text.cpp", '#include "removal/RemovalCenter.h"', "util -> removal is not allowed"),
            ("check-file-reads", "platform/desktop/LoginItem.cpp",
             "const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);",
             "GenericConfigLocation"),
            ("check-file-reads", "cleanup/JunkScan.cpp", "const QByteArray all = file.readAll();", "readAll"),
            # A picture decoded past the checked reader, in the common spellings.
            ("check-file-reads", "ui/paint/FileIcon.cpp", "QImageReader reader(&file);", "use PictureReader"),
            ("check-file-reads", "removal/PreviewLoader.cpp", "image.load(path); QImage::load", "use PictureReader"),
            ("check-file-reads", "ui/paint/FileIcon.cpp", "QImage image(path);", "use PictureReader"),
            ("check-file-reads", "ui/paint/FileIcon.cpp", "QPixmap pixmap(path);", "use PictureReader"),
            ("check-file-reads", "ui/paint/FileIcon.cpp", "picture.load(path);", "use PictureReader"),
            ("check-file-reads", "ui/paint/FileIcon.cpp", "const bool read = QPixmap::load(path);", "use PictureReader"),
            ("check-file-reads", "ui/paint/FileIcon.cpp", "QIcon icon(path);", "use PictureReader"),
            ("check-file-reads", "ui/paint/FileIcon.cpp", "QSvgRenderer renderer(path);", "use PictureReader"),
        ]
        for check, file, line, named in cases:
            with self.subTest(check=check, line=line):
                self.setUp()
                self.plant(file, line)
                result = self.run_check(check, planted=file if check == "check-includes" else None)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(named, result.stdout + result.stderr)


if __name__ == "__main__":
    sys.exit(0 if unittest.main(exit=False, verbosity=1).result.wasSuccessful() else 1)

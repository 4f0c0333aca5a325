#!/usr/bin/env python3
"""The source checks CI runs, on a copy of src/ and tests/ with one line planted: each planted line
that breaks a rule fails its check and is named, and the untouched copy passes."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Checks(unittest.TestCase):
    def setUp(self):
        self.copy = tempfile.mkdtemp(prefix="brimstack-checks-")
        self.addCleanup(shutil.rmtree, self.copy)
        shutil.copytree(os.path.join(ROOT, "src"), os.path.join(self.copy, "src"))
        shutil.copytree(os.path.join(ROOT, "scripts"), os.path.join(self.copy, "scripts"))
        shutil.copytree(os.path.join(ROOT, "tests"), os.path.join(self.copy, "tests"),
                        ignore=shutil.ignore_patterns("data", "corpus", "regressions"))

    def run_check(self, name):
        return subprocess.run([os.path.join(self.copy, "scripts", name)], capture_output=True, text=True)

    def plant(self, file, line):
        """Appends `line` to `file`, under src/ unless it starts with tests/."""
        folder = "" if file.startswith("tests/") else "src"
        with open(os.path.join(self.copy, folder, file), "a") as source:
            source.write(line + "\n")

    def test_the_tree_as_it_is_passes(self):
        for check in ("check-includes", "check-file-reads"):
            with self.subTest(check=check):
                result = self.run_check(check)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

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
            # A picture decoded past the checked reader.
            ("check-file-reads", "ui/paint/FileIcon.cpp", "QImageReader reader(&file);", "use PictureReader"),
            ("check-file-reads", "removal/PreviewLoader.cpp", "image.load(path); QImage::load", "use PictureReader"),
        ]
        for check, file, line, named in cases:
            with self.subTest(check=check, line=line):
                self.setUp()
                self.plant(file, line)
                result = self.run_check(check)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(named, result.stdout + result.stderr)


if __name__ == "__main__":
    sys.exit(0 if unittest.main(exit=False, verbosity=1).result.wasSuccessful() else 1)

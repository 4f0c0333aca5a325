/*
 * Tests how UninstallerScan turns a process listing of "pid user path" lines into the processes
 * running from inside one bundle. The parameterised cases feed single lines to processesInside;
 * the other tests cover the order of a multi-line listing and real child processes found through
 * findProcesses.
 */
#include "uninstaller/UninstallerModel.h"
#include "uninstaller/UninstallerScan.h"

#include "support/AppFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The space in the bundle name checks that the path is taken as the rest of the line, not as one
// whitespace-separated field.
const QString kBundle = QStringLiteral("/Applications/Example App.app");

struct PsCase
{
    const char* description;
    const char* line;
    std::optional<RunningProcess> expected;
};

void PrintTo(const PsCase& row, std::ostream* os)
{
    *os << row.description;
}

class ProcessLineTest : public ::testing::TestWithParam<PsCase>
{
};

// The failure message reads found.first() only when the check fails, which is exactly when the
// list is non-empty.
TEST_P(ProcessLineTest, KeepsOnlyProcessesInsideTheBundle)
{
    const PsCase& row = GetParam();
    const QList<RunningProcess> found =
        UninstallerScan::processesInside(QString::fromUtf8(row.line), kBundle);
    if (row.expected)
        EXPECT_EQ(found, QList<RunningProcess>{*row.expected});
    else
        EXPECT_TRUE(found.isEmpty()) << found.first().path.toStdString();
}

const QString kExe = QStringLiteral("/Applications/Example App.app/Contents/MacOS/Example App");

// A pid may have a leading '+' and reaches at most 2147483647; one more overflows and the line is
// dropped. The bundle path itself and a sibling "Example App.app2" are not inside. Lines with
// fewer than three fields, or that are empty, are ignored.
INSTANTIATE_TEST_SUITE_P(
    PsLines, ProcessLineTest,
    ::testing::Values(
        PsCase {"path with a space", "  412 root /Applications/Example App.app/Contents/MacOS/Example App",
                RunningProcess {412, QStringLiteral("root"), kExe}},
        PsCase {"tabs between fields", "7\talice\t/Applications/Example App.app/Contents/MacOS/Example App",
                RunningProcess {7, QStringLiteral("alice"), kExe}},
        PsCase {"signed pid", "+15 root /Applications/Example App.app/x",
                RunningProcess {15, QStringLiteral("root"), kBundle + QStringLiteral("/x")}},
        PsCase {"largest pid", "2147483647 root /Applications/Example App.app/x",
                RunningProcess {2147483647, QStringLiteral("root"), kBundle + QStringLiteral("/x")}},
        PsCase {"pid overflows", "2147483648 root /Applications/Example App.app/x", std::nullopt},
        PsCase {"pid not a number", "12a root /Applications/Example App.app/x", std::nullopt},
        PsCase {"the bundle itself", "9 root /Applications/Example App.app", std::nullopt},
        PsCase {"a sibling bundle", "9 root /Applications/Example App.app2/x", std::nullopt},
        PsCase {"too few fields", "9 root", std::nullopt}, PsCase {"empty line", "", std::nullopt}));

TEST(ProcessesTest, KeepsTheOrderOfTheListing)
{
    // The blank line and the unrelated zsh process are skipped, and matches keep listing order (30
    // before 20), not pid order.
    const QString listing = QStringLiteral("30 root ") + kBundle + QStringLiteral("/b\n\n"
                            "10 bob /usr/bin/zsh\n"
                            "20 bob ") + kBundle + QStringLiteral("/a\n");
    EXPECT_EQ(UninstallerScan::processesInside(listing, kBundle),
              (QList<RunningProcess> {{30, QStringLiteral("root"), kBundle + QStringLiteral("/b")},
                                      {20, QStringLiteral("bob"), kBundle + QStringLiteral("/a")}}));
}

TEST(ProcessesTest, FindsARunningExecutableInsideTheBundle)
{
    AppFixture fixture;
    // Starts a real executable inside the bundle under the fixture's system root and returns its
    // pid, which findProcesses must then report along with a non-empty user.
    const qint64 pid =
        fixture.runExecutableAt(QStringLiteral("Applications/Example App.app/Contents/MacOS/sleeper"));
    ASSERT_GT(pid, 0);

    const QList<RunningProcess> found = UninstallerScan::findProcesses(
        fixture.sysroot().path(QStringLiteral("Applications/Example App.app")));

    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().pid, pid);
    EXPECT_EQ(found.first().path,
              fixture.sysroot().path(QStringLiteral("Applications/Example App.app/Contents/MacOS/sleeper")));
    EXPECT_FALSE(found.first().user.isEmpty());
}

TEST(ProcessesTest, AnExecutablePathWithALineFeedForgesNoProcess)
{
    AppFixture fixture;
    const QString bundle = fixture.sysroot().path(QStringLiteral("Applications/Example App.app"));
    // Cut into lines, this path would end in a line of its own: pid 1 of root, inside the bundle.
    const qint64 pid = fixture.runExecutableAt(QStringLiteral("evil\n      1 root ") + bundle
                                               + QStringLiteral("/Contents/MacOS/forged"));
    ASSERT_GT(pid, 0);

    // The real process runs from a directory outside the bundle, so neither its own pid nor the
    // pid 1 that a split line would show may be reported.
    EXPECT_TRUE(UninstallerScan::findProcesses(bundle).isEmpty());
}

} // namespace

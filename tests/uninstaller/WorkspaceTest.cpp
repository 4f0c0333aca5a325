/*
 * Checks the Workspace helpers. outermostBundle maps an executable path to the outermost ".app"
 * folder above it. runningApps keeps the processes of one user that run from inside a bundle, and
 * attaches that bundle's identifier. of then narrows such a list by bundle path or identifier.
 */
#include "uninstaller/Workspace.h"

#include "support/AppFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkspaceTest, TheOutermostBundleAboveTheExecutableNamesTheApplication)
{
    // In a nested bundle the outer A.app wins over B.app. The suffix matches regardless of case
    // (X.APP), and a path with no bundle gives an empty string.
    EXPECT_EQ(Workspace::outermostBundle(QStringLiteral("/Applications/A.app/Contents/Helpers/B.app/Contents/MacOS/b")),
              QStringLiteral("/Applications/A.app"));
    EXPECT_EQ(Workspace::outermostBundle(QStringLiteral("/opt/X.APP/run")), QStringLiteral("/opt/X.APP"));
    EXPECT_EQ(Workspace::outermostBundle(QStringLiteral("/usr/bin/zsh")), QString());
    // A final component ending in ".app" is the executable, not a folder above it. A component
    // that is only ".app" has no name, so it is not taken as a bundle.
    EXPECT_EQ(Workspace::outermostBundle(QStringLiteral("/opt/tools/run.app")), QString()) << "the executable is no bundle";
    EXPECT_EQ(Workspace::outermostBundle(QStringLiteral("/opt/.app/run")), QString());
}

TEST(WorkspaceTest, ListsTheUsersProcessesInBundlesWithTheirIdentifiers)
{
    AppFixture fixture;
    const QString bundle = fixture.createBundle(QStringLiteral("Applications/Example.app"),
                                                AppFixture::bundleInfo(QStringLiteral("com.example.app")));
    // startTicks is set to pid * 10, so process 1 is recorded with 10 ticks, as the comparison
    // below expects.
    const auto process = [](int pid, const char* user, const QString& path) {
        ProcessList::Process p;
        p.pid = pid;
        p.user = QString::fromUtf8(user);
        p.path = path;
        p.startTicks = pid * 10;
        return p;
    };
    // Process 2 belongs to another user and process 3 runs from no bundle, so only processes 1 and
    // 4 remain.
    const QList<ProcessList::Process> table = {process(1, "alice", bundle + QStringLiteral("/Contents/MacOS/Example")),
                                               process(2, "bob", bundle + QStringLiteral("/Contents/MacOS/Example")),
                                               process(3, "alice", QStringLiteral("/usr/bin/zsh")),
                                               process(4, "alice", QStringLiteral("/opt/Other.app/run"))};

    const QList<Workspace::RunningApp> apps = Workspace::runningApps(table, QStringLiteral("alice"));

    ASSERT_EQ(apps.size(), 2);
    EXPECT_EQ(apps[0].process, (RecordedProcess{1, QStringLiteral("alice"), bundle + QStringLiteral("/Contents/MacOS/Example"), 10}));
    // The identifier is read from the info the fixture wrote into the bundle; /opt/Other.app does
    // not exist on disk, so it has none.
    EXPECT_EQ(apps[0].bundleID, QStringLiteral("com.example.app"));
    EXPECT_EQ(apps[1].bundlePath, QStringLiteral("/opt/Other.app"));
    EXPECT_EQ(apps[1].bundleID, QString());

    // A match comes from the bundle path (a trailing slash is allowed), from the same identifier
    // at another path, or from a bundle inside the given folder. "/opt/Other" is only a text
    // prefix of the bundle path, so it matches nothing.
    EXPECT_EQ(Workspace::of(apps, bundle + u'/', QStringLiteral("com.example.app")).size(), 1);
    EXPECT_EQ(Workspace::of(apps, QStringLiteral("/elsewhere/Copy.app"), QStringLiteral("com.example.app")).size(), 1)
        << "another copy with the same identifier";
    EXPECT_EQ(Workspace::of(apps, QStringLiteral("/opt"), QString()).size(), 1) << "a bundle inside the path";
    EXPECT_TRUE(Workspace::of(apps, QStringLiteral("/opt/Other"), QString()).isEmpty());
}

} // namespace

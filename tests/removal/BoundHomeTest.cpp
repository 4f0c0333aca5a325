#include "platform/files/Paths.h"
#include "removal/OrdinaryPass.h"
#include "removal/Protection.h"
#include "removal/RemovalGuard.h"
#include "RemovalTestKit.h"
#include "support/Forked.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <sys/mount.h>

namespace {

// The home folder reached through a bind mount (mount --bind HOME /mnt/x): its
// rules, the folder itself, its top folders and Brimstack's records, hold under the
// other path too, by the folders' identities, and a removal through it takes nothing
// held; what is the user's stays removable.
TEST(BoundHomeTest, ProtectionHoldsThroughABindMountOfTheHome)
{
    TestDir home;
    home.becomeHome();
    const QString history = home.createFile(QStringLiteral(".local/share/Brimstack/history.json"), QByteArray("[]"));
    home.createFile(QStringLiteral(".config/Brimstack/Brimstack.conf"), QByteArray("[General]\n"));
    home.createDir(QStringLiteral("Documents"));
    const QString report = home.createFile(QStringLiteral("Documents/report.txt"), QByteArray("r"));
    TestDir mounts;
    const QString bound = mounts.path(QStringLiteral("x"));
    QDir().mkpath(bound);

    const int failed = runInOwnMounts([&]() -> int {
        if (::mount(QFile::encodeName(home.path()).constData(), QFile::encodeName(bound).constData(), nullptr, MS_BIND,
                    nullptr)
            != 0)
            return kNoMountNamespace;
        const auto via = [&](const char* relative) { return bound + u'/' + QLatin1String(relative); };
        int code = 1;
        for (const char* held : {"", "/Documents", "/.local/share", "/.local/share/Brimstack",
                                 "/.local/share/Brimstack/history.json", "/.config/Brimstack/Brimstack.conf"}) {
            if (!RemovalGuard::isHeld(via(held), testSettings().exclusions))
                return code;
            ++code;
        }
        // What holds the records or the home folder, by another path: here a second
        // mount of the folder that holds the home folder.
        const QString above = mounts.path(QStringLiteral("y"));
        QDir().mkpath(above);
        if (::mount(QFile::encodeName(QFileInfo(home.path()).path()).constData(), QFile::encodeName(above).constData(),
                    nullptr, MS_BIND, nullptr)
            != 0)
            return 19;
        if (!Protection::holdsOwnRecords(via("/.local")) || !Protection::holdsTheHomeFolder(above)
            || !RemovalGuard::isHeld(above + u'/' + QFileInfo(home.path()).fileName(), testSettings().exclusions))
            return 20;
        if (RemovalGuard::isHeld(via("/Documents/report.txt"), testSettings().exclusions))
            return 21;
        const OrdinaryPass::Result pass = OrdinaryPass::run(
            {planItem(via("/.local/share/Brimstack/history.json")), planItem(via("/Documents/report.txt"))}, false,
            QStringLiteral("Cleanup"), testSettings().exclusions);
        if (pass.outcome.skipped.size() != 1 || pass.outcome.removed.size() != 1 || !existsOnDisk(history)
            || existsOnDisk(report))
            return 22;
        return 0;
    });
    if (failed == kNoMountNamespace)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(failed, 0);
}

} // namespace

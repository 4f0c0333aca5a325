/*
 * Tests that WholeFile::save replaces a file's content in one step and keeps its permission bits,
 * and that on a full disk it and the login-item and autostart writers fail without harming what
 * was there. Two helpers read a file's mode and content back, giving 0 or "(missing)" when they
 * cannot, so a lost file shows up as a mismatch.
 */
#include "platform/desktop/AutostartOverride.h"
#include "platform/desktop/LoginItem.h"
#include "platform/files/WholeFile.h"
#include "support/SmallDisk.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

// Keeps only the permission bits, so 0600 compares directly; a failed stat gives 0.
unsigned modeOf(const QString& path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TEST(WholeFile, ReplacesTheFileAndKeepsItsMode)
{
    TestDir dir;
    // The made/later folders are not created first; the test expects the save to succeed anyway.
    const QString path = dir.path(QStringLiteral("made/later/state.json"));
    ASSERT_TRUE(WholeFile::save(path, "one", WholeFile::Replace::yes, 0600).ok());
    EXPECT_EQ(contentOf(path), "one");
    EXPECT_EQ(modeOf(path), 0600u);
    // No mode is given here, yet the file must stay 0600 as set by the first save.
    ASSERT_TRUE(WholeFile::save(path, "two").ok());
    EXPECT_EQ(contentOf(path), "two");
    EXPECT_EQ(modeOf(path), 0600u);

    // Replace::no refuses an existing file with EEXIST, and the listing below checks, hidden names
    // included, that no temporary file was left next to state.json.
    const WholeFile::Saved kept = WholeFile::save(path, "three", WholeFile::Replace::no);
    EXPECT_EQ(kept.error, EEXIST);
    EXPECT_EQ(contentOf(path), "two");
    EXPECT_EQ(QDir(dir.path(QStringLiteral("made/later"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("state.json")});
}

// On a disk filled to its last byte every whole-file save fails with the system's
// reason and leaves the old file as it was, a save far below Qt's 16 KiB write buffer
// as much as a larger one; nothing half-written stays beside it.
TEST(WholeFile, AFullDiskLeavesEveryOldFileWhole)
{
    TestDir home;
    home.becomeHome();
    const QString config = home.path(QStringLiteral(".config"));
    // Each step returns its own code, 1 to 7, so a failure tells which check broke;
    // kNoMountNamespace means the small disk could not be set up and the test skips.
    const int failed = runOnSmallDisk(config, [&]() -> int {
        const QString state = config + QStringLiteral("/state.json");
        const QString hidden = config + QStringLiteral("/autostart-hidden");
        // 20,000 bytes is more than the 16 KiB write buffer, so the old file is one the buffer
        // alone could not hold.
        if (!WholeFile::save(state, QByteArray(20'000, 'o')).ok() || LoginItem::setEnabled(true, QStringLiteral("/opt/b")))
            return 1;
        const QByteArray oldState = contentOf(state);
        const QByteArray oldLogin = contentOf(LoginItem::filePath());
        if (!fillDisk(config))
            return 2;
        // 100 bytes fits in the write buffer and 40,000 does not; both must fail with the system's
        // reason and leave the old 20,000 bytes.
        for (const qsizetype size : {qsizetype(100), qsizetype(40'000)}) {
            const WholeFile::Saved saved = WholeFile::save(state, QByteArray(size, 'n'));
            if (saved.ok() || saved.reason() != QStringLiteral("No space left on device"))
                return 3;
            if (contentOf(state) != oldState)
                return 4;
        }
        if (LoginItem::setEnabled(true, QStringLiteral("/opt/other/brimstack")) != QStringLiteral("No space left on device")
            || contentOf(LoginItem::filePath()) != oldLogin)
            return 5;
        // hide must give a truthy result and leave no tracker.desktop in the hidden folder.
        if (!AutostartOverride::hide(hidden, QStringLiteral("tracker.desktop"), QStringLiteral("Tracker"))
            || QFile::exists(hidden + QStringLiteral("/tracker.desktop")))
            return 6;
        const QStringList left = QDir(config).entryList(QDir::Files | QDir::Hidden);
        // Only fillDisk's .filler and the old state file may remain.
        if (left != QStringList({QStringLiteral(".filler"), QStringLiteral("state.json")}))
            return 7;
        return 0;
    });
    if (failed == kNoMountNamespace)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(failed, 0);
}

} // namespace

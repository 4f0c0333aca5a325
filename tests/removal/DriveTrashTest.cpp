#include "platform/files/DriveTrash.h"
#include "platform/files/Trash.h"
#include "removal/HistoryRow.h"
#include "removal/InTrash.h"
#include "removal/RemovalHistory.h"

#include "support/Forked.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each failed expectation of a forked check sets its own bit of the child's exit status.
int bitUnless(int bit, bool held)
{
    return held ? 0 : bit;
}

bool mountTmpfs(const QString& target, unsigned long flags = 0)
{
    return ::mount("tmpfs", QFile::encodeName(target).constData(), "tmpfs", flags, "size=16m") == 0;
}

bool remountReadOnly(const QString& target)
{
    return ::mount(nullptr, QFile::encodeName(target).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

QString ownUid()
{
    return QString::number(::getuid());
}

// A second file system, a tmpfs mounted in a mount namespace of the test's own
// (a forked child), beside a home folder on the first.
class DriveTrashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home.becomeHome();
        drive = tree.createDir(QStringLiteral("drive"));
    }

    // Runs `check` with the drive mounted; skips the test where no mount can be made.
    void onDrive(const std::function<int()>& check)
    {
        const int result = runInOwnMounts([&] { return mountTmpfs(drive) ? check() : kNoMountNamespace; });
        if (result == kNoMountNamespace)
            GTEST_SKIP() << "no tmpfs can be mounted here (needs root or user namespaces)";
        EXPECT_EQ(result, 0);
    }

    QString onDrive(const QString& relative) const { return drive + u'/' + relative; }

    static QString infoLine(const QString& infoPath, const QByteArray& key)
    {
        for (const QByteArray& line : TestDir::readAll(infoPath).split('\n')) {
            if (line.startsWith(key + '='))
                return QString::fromUtf8(line.mid(key.size() + 1));
        }
        return {};
    }

    TestDir home;
    TestDir tree;
    QString drive;
};

// The move is a rename inside the drive: the item lands in $topdir/.Trash-$uid
// (made with mode 0700), its info file names it relative to $topdir, and it comes
// back from there byte for byte.
TEST_F(DriveTrashTest, AnItemOnAnotherFileSystemGoesToThatDrivesTrashAndComesBack)
{
    onDrive([&] {
        const QString item = onDrive(QStringLiteral("data/big file.bin"));
        QDir().mkpath(onDrive(QStringLiteral("data")));
        QFile file(item);
        const QByteArray content(80'000, 'z');
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return 128;
        file.close();
        struct stat before;
        ::stat(QFile::encodeName(item).constData(), &before);

        const Trash::Result trashed = Trash::moveToTrash(item);
        const QString trash = onDrive(QStringLiteral(".Trash-") + ownUid());
        const QString info = trash + QStringLiteral("/info/big file.bin.trashinfo");
        struct stat folder;
        struct stat moved;
        int failures = bitUnless(1, trashed.ok() && trashed.path == trash + QStringLiteral("/files/big file.bin"));
        failures |= bitUnless(2, ::stat(QFile::encodeName(trash).constData(), &folder) == 0
                                 && (folder.st_mode & 07777) == 0700);
        failures |= bitUnless(4, infoLine(info, "Path") == QStringLiteral("data/big%20file.bin"));
        failures |= bitUnless(8, Trash::infoPathFor(trashed.path) == info);
        // Renamed, never copied: the same inode.
        failures |= bitUnless(16, ::stat(QFile::encodeName(trashed.path).constData(), &moved) == 0
                                  && moved.st_ino == before.st_ino && moved.st_dev == before.st_dev);
        failures |= bitUnless(32, !TestDir::exists(Trash::folder()) || QDir(Trash::filesFolder()).isEmpty());

        const Trash::Result restored = Trash::restore(trashed.path, item);
        failures |= bitUnless(64, restored.ok() && TestDir::readAll(item) == content && !TestDir::exists(info));
        return failures;
    });
}

// A sticky, real $topdir/.Trash is shared by the drive's users: each has a folder there.
TEST_F(DriveTrashTest, AStickySharedTrashFolderIsUsedWhenTheDriveHasOne)
{
    onDrive([&] {
        const QString shared = onDrive(QStringLiteral(".Trash"));
        if (!QDir().mkpath(shared) || ::chmod(QFile::encodeName(shared).constData(), 01777) != 0)
            return 128;
        const QString item = onDrive(QStringLiteral("a.txt"));
        QFile(item).open(QIODevice::WriteOnly);

        const Trash::Result trashed = Trash::moveToTrash(item);
        const QString info = shared + u'/' + ownUid() + QStringLiteral("/info/a.txt.trashinfo");
        int failures = bitUnless(1, trashed.ok() && trashed.path == shared + u'/' + ownUid() + QStringLiteral("/files/a.txt"));
        failures |= bitUnless(2, infoLine(info, "Path") == QStringLiteral("a.txt"));
        failures |= bitUnless(4, !TestDir::exists(onDrive(QStringLiteral(".Trash-") + ownUid())));
        failures |= bitUnless(8, Trash::restore(trashed.path, item).ok() && TestDir::exists(item));
        return failures;
    });
}

struct RefusedTrash
{
    const char* name;
    std::function<bool(const QString& drive)> prepare;
    int error;
};

void PrintTo(const RefusedTrash& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedDriveTrashTest : public DriveTrashTest, public ::testing::WithParamInterface<RefusedTrash>
{
};

// Where no Trash of the user's can be had on the drive, nothing moves, nothing is
// written, and the result says the Trash was the trouble.
TEST_P(RefusedDriveTrashTest, NothingMovesAndTheResultSaysWhy)
{
    const RefusedTrash& c = GetParam();
    const QString outside = tree.createDir(QStringLiteral("outside"));
    onDrive([&] {
        const QString item = onDrive(QStringLiteral("keep.txt"));
        QFile(item).open(QIODevice::WriteOnly);
        if (!c.prepare(drive))
            return 128;
        const Trash::Result trashed = Trash::moveToTrash(item);
        int failures = bitUnless(1, !trashed.ok() && trashed.noTrash && trashed.error == c.error);
        failures |= bitUnless(2, TestDir::exists(item));
        failures |= bitUnless(4, QDir(outside).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        failures |= bitUnless(8, !TestDir::exists(Trash::filesFolder()) || QDir(Trash::filesFolder()).isEmpty());
        return failures;
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedDriveTrashTest, ::testing::Values(
    RefusedTrash{"ReadOnlyDrive", [](const QString& drive) { return remountReadOnly(drive); }, EROFS},
    RefusedTrash{"TrashFolderIsALink",
                 [](const QString& drive) {
                     return QFile::link(QFileInfo(drive).path() + QStringLiteral("/outside"),
                                        drive + QStringLiteral("/.Trash-") + ownUid());
                 },
                 ELOOP},
    RefusedTrash{"TrashFolderIsSomeoneElses",
                 [](const QString& drive) {
                     const QByteArray trash = QFile::encodeName(drive + QStringLiteral("/.Trash-") + ownUid());
                     return ::mkdir(trash.constData(), 0700) == 0
                            && ::chown(trash.constData(), kUnprivilegedId, kUnprivilegedId) == 0
                            && ::getuid() == 0;
                 },
                 EPERM},
    RefusedTrash{"TrashFolderIsOpenToOthers",
                 [](const QString& drive) {
                     const QByteArray trash = QFile::encodeName(drive + QStringLiteral("/.Trash-") + ownUid());
                     return ::mkdir(trash.constData(), 0777) == 0 && ::chmod(trash.constData(), 0777) == 0;
                 },
                 EPERM}));

// A link standing for $topdir/.Trash is no shared Trash: the user's own is used.
TEST_F(DriveTrashTest, ASharedTrashThatIsALinkIsPassedOver)
{
    const QString outside = tree.createDir(QStringLiteral("outside"));
    ::chmod(QFile::encodeName(outside).constData(), 01777);
    onDrive([&] {
        QFile::link(outside, onDrive(QStringLiteral(".Trash")));
        const QString item = onDrive(QStringLiteral("a.txt"));
        QFile(item).open(QIODevice::WriteOnly);
        const Trash::Result trashed = Trash::moveToTrash(item);
        int failures = bitUnless(1, trashed.ok()
                                    && trashed.path == onDrive(QStringLiteral(".Trash-") + ownUid() + QStringLiteral("/files/a.txt")));
        failures |= bitUnless(2, QDir(outside).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        return failures;
    });
}

// Only a folder at the top of a file system is a drive's Trash: one of the user's
// own folders that merely bears the name holds ordinary files, which "Move to
// Trash" must move to the Trash rather than delete for good.
TEST(DriveTrashNames, OnlyTheTopOfAFileSystemHoldsADrivesTrash)
{
    TestDir dir;
    const QString user = QString::number(::getuid());
    const QString named = dir.createFile(QStringLiteral(".Trash-") + user + QStringLiteral("/files/backup.txt"), 10);
    const QString shared = dir.createFile(QStringLiteral(".Trash/") + user + QStringLiteral("/files/notes.txt"), 10);
    EXPECT_TRUE(DriveTrash::folderHolding(named, ::getuid()).isEmpty());
    EXPECT_TRUE(DriveTrash::folderHolding(shared, ::getuid()).isEmpty());
    EXPECT_FALSE(InTrash::holds(named));
    EXPECT_EQ(DriveTrash::folderHolding(QStringLiteral("/.Trash-") + user + QStringLiteral("/files/x"), ::getuid()),
              QStringLiteral("/.Trash-") + user);
}

// A small ext4 image, attached to a loop device of its own each time it is mounted.
QString attachLoop(const QString& image)
{
    FILE* tool = ::popen(("losetup -f --show " + QFile::encodeName(image) + " 2>/dev/null").constData(), "r");
    if (!tool)
        return {};
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, tool) != nullptr;
    ::pclose(tool);
    return read ? QString::fromLocal8Bit(line).trimmed() : QString();
}

void detachLoop(const QString& device)
{
    if (!device.isEmpty())
        std::system(("losetup -d " + QFile::encodeName(device) + " 2>/dev/null").constData());
}

// An item in a drive's Trash is known by the drive's file system, not its device
// number: unplugged it reads "Drive not connected" with no Restore, and plugged in
// again under another device number it restores byte for byte.
TEST(DriveAcrossRemountsTest, AnItemOnAnUnpluggedDriveWaitsForItAndRestoresWhole)
{
    TestDir home;
    home.becomeHome();
    TestDir tree;
    const QString image = tree.path(QStringLiteral("drive.img"));
    const QString drive = tree.createDir(QStringLiteral("drive"));
    if (std::system(("truncate -s 8M " + QFile::encodeName(image) + " && mkfs.ext4 -q -F "
                     + QFile::encodeName(image) + " >/dev/null 2>&1").constData())
        != 0)
        GTEST_SKIP() << "no mkfs.ext4 here";
    const int result = runInOwnMounts([&]() -> int {
        const QString first = attachLoop(image);
        if (first.isEmpty() || ::mount(QFile::encodeName(first).constData(), QFile::encodeName(drive).constData(), "ext4", 0, nullptr) != 0) {
            detachLoop(first);
            return kNoMountNamespace;
        }
        // The loop device outlives this namespace: it is let go on every way out.
        const auto unplug = [&](int failures) {
            ::umount(QFile::encodeName(drive).constData());
            detachLoop(first);
            return failures;
        };
        const QString item = drive + QStringLiteral("/photo.raw");
        const QByteArray content(50'000, 'p');
        QFile file(item);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return unplug(1);
        file.close();
        const Trash::Result trashed = Trash::moveToTrash(item);
        if (!trashed.ok())
            return unplug(2);
        PlanItem planned;
        planned.url = QUrl::fromLocalFile(item);
        planned.size = content.size();
        RemovalHistory history(home.path(QStringLiteral("history.json")));
        history.record({HistoryEntry::ofRemoval(planned, QStringLiteral("Large Files"), trashed.path)});
        struct stat before{};
        ::stat(QFile::encodeName(trashed.path).constData(), &before);
        ::umount(QFile::encodeName(drive).constData());

        int failures = 0;
        const HistoryEntry entry = RemovalHistory(home.path(QStringLiteral("history.json"))).entries().value(0);
        failures |= bitUnless(4, HistoryRow::stateOf(entry) == HistoryRow::State::DriveNotConnected);
        failures |= bitUnless(8, HistoryRow::of(entry).state == HistoryRow::State::DriveNotConnected
                                     && HistoryRow::stateText(HistoryRow::State::DriveNotConnected)
                                            == QStringLiteral("Drive not connected"));

        // Plugged in again, as another device.
        const QString second = attachLoop(image);
        if (second.isEmpty() || ::mount(QFile::encodeName(second).constData(), QFile::encodeName(drive).constData(), "ext4", 0, nullptr) != 0) {
            detachLoop(first);
            detachLoop(second);
            return failures | 16;
        }
        struct stat after{};
        ::stat(QFile::encodeName(trashed.path).constData(), &after);
        failures |= bitUnless(32, after.st_dev != before.st_dev && after.st_ino == before.st_ino);
        failures |= bitUnless(64, HistoryRow::stateOf(entry) == HistoryRow::State::Restore);
        RemovalHistory again(home.path(QStringLiteral("history.json")));
        failures |= bitUnless(128, !again.restore(entry) && TestDir::readAll(item) == content);
        ::umount(QFile::encodeName(drive).constData());
        detachLoop(first);
        detachLoop(second);
        return failures;
    });
    if (result == kNoMountNamespace)
        GTEST_SKIP() << "no loop device can be mounted here";
    EXPECT_EQ(result, 0);
}


} // namespace

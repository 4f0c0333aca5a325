/*
 * Tests moving items to a per-user trash under the home folder and restoring them. Each item goes
 * to .local/share/Trash/files and gets a matching .trashinfo file under info, holding its
 * percent-encoded original Path and a local DeletionDate. The fixture makes a fresh TestDir the
 * home before each test, so the trash starts absent and every path is predictable. The tests cover
 * name collisions, orphans in files, links, whole folders, failures that must leave no info file,
 * and refusal of paths outside files or holding a NUL. They also cover the reserve and release
 * pair, which claims a name by creating its info file.
 */
#include "platform/files/Trash.h"

#include "support/Forked.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr auto pathExists = &TestDir::exists;
constexpr auto isLink = &TestDir::isLink;
constexpr auto readAll = &TestDir::readAll;

// Returns the text after key= on the first line that starts with it, or an empty string when no
// line has the key. The whole file is read as UTF-8.
QString infoValue(const QString& infoPath, const QString& key)
{
    const QStringList lines = QString::fromUtf8(readAll(infoPath)).split(u'\n');
    for (const QString& line : lines) {
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    return {};
}

class TrashTest : public ::testing::Test
{
protected:
    // Every test works in a home of its own, so the trash paths built below all come from that
    // TestDir.
    void SetUp() override { home.becomeHome(); }

    QString trashFile(const QString& name) const
    {
        return home.path(QStringLiteral(".local/share/Trash/files/") + name);
    }
    QString infoFile(const QString& name) const
    {
        return home.path(QStringLiteral(".local/share/Trash/info/") + name + QStringLiteral(".trashinfo"));
    }

    TestDir home;
};

TEST_F(TrashTest, FreshHomeGetsTheTrashAndNothingLandsInTheWorkingFolder)
{
    // The home starts without .local/share, so the move must create the whole trash path.
    ASSERT_FALSE(QFileInfo::exists(home.path(QStringLiteral(".local/share"))));
    TestDir working;
    const QString savedWorking = QDir::currentPath();
    // The working folder is switched to an empty one so that any file made through a relative path
    // would show up there.
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    const QString item = home.createFile(QStringLiteral("Documents/report.txt"), QByteArray("contents"));

    const Trash::Result result = Trash::moveToTrash(item);
    // The working folder is reset before any assertion, so a failure cannot leave the process in
    // the temporary folder.
    QDir::setCurrent(savedWorking);

    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.path, trashFile(QStringLiteral("report.txt")));
    EXPECT_EQ(Trash::filesFolder(), home.path(QStringLiteral(".local/share/Trash/files")));
    EXPECT_EQ(readAll(result.path), QByteArray("contents"));
    EXPECT_FALSE(pathExists(item));
    // The working folder must still be empty, hidden entries included.
    EXPECT_TRUE(QDir(working.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    EXPECT_TRUE(readAll(infoFile(QStringLiteral("report.txt"))).startsWith("[Trash Info]\n"));
    EXPECT_EQ(infoValue(infoFile(QStringLiteral("report.txt")), QStringLiteral("Path")), item);
    // DeletionDate is local time to the second with no zone, in the form YYYY-MM-DDThh:mm:ss.
    const QRegularExpression localTime(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(
        localTime.match(infoValue(infoFile(QStringLiteral("report.txt")), QStringLiteral("DeletionDate")))
            .hasMatch());
    // infoPathFor maps the trashed item back to its info file.
    EXPECT_EQ(Trash::infoPathFor(result.path), infoFile(QStringLiteral("report.txt")));
}

struct CollisionCase
{
    const char* name;
    bool isFolder;
    const char* second;
    const char* third;
};

// Prints each parameter case by its name in test output.
void PrintTo(const CollisionCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrashCollisionTest : public TrashTest, public ::testing::WithParamInterface<CollisionCase>
{
};

TEST_P(TrashCollisionTest, ANameAlreadyInTheTrashGetsAFreeName)
{
    const CollisionCase& c = GetParam();
    QStringList trashed;
    for (const char* folder : {"one", "two", "three"}) {
        // The same name is trashed from three folders in turn, so the second and third must each
        // find a free name.
        const QString relative = QString::fromUtf8(folder) + u'/' + QString::fromUtf8(c.name);
        const QString item = c.isFolder ? home.createDir(relative) : home.createFile(relative, 3);
        const Trash::Result result = Trash::moveToTrash(item);
        ASSERT_TRUE(result.ok()) << result.error;
        trashed.append(QFileInfo(result.path).fileName());
    }
    EXPECT_EQ(trashed, (QStringList {QString::fromUtf8(c.name), QString::fromUtf8(c.second),
                                     QString::fromUtf8(c.third)}));
    for (const QString& name : trashed)
        EXPECT_TRUE(pathExists(infoFile(name))) << name.toStdString();
}

// For files the number goes before the last extension, so archive.tar.gz becomes archive.tar 2.gz.
// A name without an extension, a hidden name and a folder such as Project.v2 get the number at the
// end.
INSTANTIATE_TEST_SUITE_P(Names, TrashCollisionTest, ::testing::Values(
    CollisionCase{"report.txt", false, "report 2.txt", "report 3.txt"},
    CollisionCase{"archive.tar.gz", false, "archive.tar 2.gz", "archive.tar 3.gz"},
    CollisionCase{"notes", false, "notes 2", "notes 3"},
    CollisionCase{".hidden", false, ".hidden 2", ".hidden 3"},
    CollisionCase{"Project.v2", true, "Project.v2 2", "Project.v2 3"}));

TEST_F(TrashTest, AnItemInFilesWithoutInfoStillOwnsItsName)
{
    // An item already in files with no info file still blocks its name; it is neither overwritten
    // nor given an info file.
    home.createFile(QStringLiteral(".local/share/Trash/files/orphan.txt"), QByteArray("older"));
    const Trash::Result result = Trash::moveToTrash(home.createFile(QStringLiteral("orphan.txt"), 1));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.path, trashFile(QStringLiteral("orphan 2.txt")));
    EXPECT_EQ(readAll(trashFile(QStringLiteral("orphan.txt"))), QByteArray("older"));
    EXPECT_FALSE(pathExists(infoFile(QStringLiteral("orphan.txt"))));
}

TEST_F(TrashTest, UnusualNameRoundTripsThroughRestore)
{
    // The name holds a percent sign, spaces and non-ASCII letters, all of which must be
    // percent-encoded in the info file.
    const QString name = QStringLiteral("100% sûr – ünïcode ñame.txt");
    const QString item = home.createFile(QStringLiteral("Desktop/") + name, QByteArray("keep me"));

    const Trash::Result trashed = Trash::moveToTrash(item);
    ASSERT_TRUE(trashed.ok()) << trashed.error;
    EXPECT_EQ(trashed.path, trashFile(name));

    const QString encodedPath = infoValue(infoFile(name), QStringLiteral("Path"));
    // Path is the item's local encoding, percent-encoded with / left as is, so the percent sign
    // becomes %25 and the space %20.
    EXPECT_EQ(encodedPath, QString::fromLatin1(QFile::encodeName(item).toPercentEncoding("/")));
    EXPECT_TRUE(encodedPath.contains(QStringLiteral("100%25%20s%C3%BBr")));
    EXPECT_EQ(QUrl::fromPercentEncoding(encodedPath.toLatin1()), item);

    // Restoring moves the item back to its original path and removes its info file.
    const Trash::Result restored = Trash::restore(trashed.path, item);
    ASSERT_TRUE(restored.ok()) << restored.error;
    EXPECT_EQ(restored.path, item);
    EXPECT_EQ(readAll(item), QByteArray("keep me"));
    EXPECT_FALSE(pathExists(trashed.path));
    EXPECT_FALSE(pathExists(infoFile(name)));
}

TEST_F(TrashTest, RestoreNeverReplacesWhatIsAtTheTarget)
{
    const QString item = home.createFile(QStringLiteral("letter.txt"), QByteArray("old"));
    const Trash::Result trashed = Trash::moveToTrash(item);
    ASSERT_TRUE(trashed.ok());
    // A new file now stands at the original path.
    home.createFile(QStringLiteral("letter.txt"), QByteArray("new"));

    const Trash::Result restored = Trash::restore(trashed.path, item);
    // Restore fails with EEXIST and changes nothing: the new file, the trashed copy and its info
    // file all stay.
    EXPECT_EQ(restored.error, EEXIST);
    EXPECT_EQ(readAll(item), QByteArray("new"));
    EXPECT_EQ(readAll(trashed.path), QByteArray("old"));
    EXPECT_TRUE(pathExists(infoFile(QStringLiteral("letter.txt"))));
}

TEST_F(TrashTest, RestoreRecreatesMissingParentFolders)
{
    const QString item = home.createFile(QStringLiteral("Projects/app/src/main.c"), 5);
    const Trash::Result trashed = Trash::moveToTrash(item);
    ASSERT_TRUE(trashed.ok());
    // The parent folders are removed after trashing, so restore has to make them again.
    ASSERT_TRUE(QDir(home.path(QStringLiteral("Projects"))).removeRecursively());

    EXPECT_TRUE(Trash::restore(trashed.path, item).ok());
    EXPECT_TRUE(pathExists(item));
}

TEST_F(TrashTest, LinkIsTrashedAsALinkAndItsTargetIsUntouched)
{
    const QString target = home.createFile(QStringLiteral("Music/song.mp3"), QByteArray("tune"));
    const QString link = home.createSymlink(target, QStringLiteral("Desktop/song"));

    const Trash::Result result = Trash::moveToTrash(link);
    ASSERT_TRUE(result.ok());
    // The link itself is moved and still points at the same target.
    EXPECT_TRUE(isLink(result.path));
    EXPECT_EQ(QFile::symLinkTarget(result.path), target);
    EXPECT_EQ(readAll(target), QByteArray("tune"));
    EXPECT_FALSE(pathExists(link));
}

TEST_F(TrashTest, FolderMovesWhole)
{
    home.createFile(QStringLiteral("Old/inner/deep/file.bin"), 10);
    home.createFile(QStringLiteral("Old/.hidden"), 1);

    const Trash::Result result = Trash::moveToTrash(home.path(QStringLiteral("Old")));
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(pathExists(result.path + QStringLiteral("/inner/deep/file.bin")));
    EXPECT_TRUE(pathExists(result.path + QStringLiteral("/.hidden")));
    EXPECT_FALSE(pathExists(home.path(QStringLiteral("Old"))));
}

TEST_F(TrashTest, MissingItemFailsWithoutLeavingAnInfoFile)
{
    const Trash::Result result = Trash::moveToTrash(home.path(QStringLiteral("nothing-here")));
    // A missing item gives ENOENT, an empty path and no info file.
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_TRUE(result.path.isEmpty());
    EXPECT_TRUE(QDir(Trash::infoFolder()).isEmpty());
}

TEST_F(TrashTest, PermissionErrorIsReportedAndReservationDropped)
{
    const QString item = home.createFile(QStringLiteral("Locked/file.txt"), 1);
    // The info folder is made beforehand, so finding it empty afterwards shows the reservation was
    // dropped rather than never made.
    QDir().mkpath(Trash::infoFolder());
    handToUnprivileged(home.path());
    // Mode 0500 keeps the unprivileged process from removing file.txt from Locked.
    ASSERT_EQ(::chmod(QFile::encodeName(home.path(QStringLiteral("Locked"))).constData(), 0500), 0);

    const int error = runUnprivileged([&] { return Trash::moveToTrash(item).error; });
    ::chmod(QFile::encodeName(home.path(QStringLiteral("Locked"))).constData(), 0700);

    // Either errno is accepted for the refused move. The item stays and no info file remains.
    EXPECT_TRUE(error == EACCES || error == EPERM) << error;
    EXPECT_TRUE(pathExists(item));
    EXPECT_TRUE(QDir(Trash::infoFolder()).isEmpty());
}

TEST_F(TrashTest, APathIsStandardizedBeforeItIsMoved)
{
    const QString item = home.createFile(QStringLiteral("Documents/a.txt"), 1);
    const QString kept = home.createFile(QStringLiteral("Documents/b.txt"), 1);

    // ".." at the root is the root: the info file names the item itself.
    const Trash::Result moved = Trash::moveToTrash(QStringLiteral("/..") + item);
    ASSERT_TRUE(moved.ok()) << moved.error;
    // The recorded Path is the item without the /.. prefix.
    EXPECT_EQ(infoValue(infoFile(QStringLiteral("a.txt")), QStringLiteral("Path")), item);

    // The system would read this path only up to the NUL, which is b.txt.
    EXPECT_EQ(Trash::moveToTrash(kept + QChar(u'\0') + QStringLiteral("/x")).error, EINVAL);
    // Plain /.. standardizes to the root, which is refused with EINVAL.
    EXPECT_EQ(Trash::moveToTrash(QStringLiteral("/..")).error, EINVAL);
    EXPECT_TRUE(pathExists(kept));
}

TEST_F(TrashTest, RestoreTakesOnlyItemsDirectlyInFiles)
{
    const QString inner = home.createFile(QStringLiteral("Old/inner.txt"), 1);
    const Trash::Result trashed = Trash::moveToTrash(home.path(QStringLiteral("Old")));
    ASSERT_TRUE(trashed.ok());
    const QString outside = home.createFile(QStringLiteral("elsewhere.txt"), 1);

    const struct
    {
        QString trashedPath;
        QString originalPath;
    } refused[] = {
        {outside, home.path(QStringLiteral("restored.txt"))},
        {trashed.path + QStringLiteral("/inner.txt"), home.path(QStringLiteral("restored.txt"))},
        {trashed.path + QChar(u'\0'), home.path(QStringLiteral("Old"))},
        {trashed.path, home.path(QStringLiteral("Old")) + QChar(u'\0') + QStringLiteral("/x")},
    };
    // Each is refused with EINVAL: a path outside files, a path nested inside a trashed folder,
    // and a NUL in either argument.
    for (const auto& r : refused)
        EXPECT_EQ(Trash::restore(r.trashedPath, r.originalPath).error, EINVAL) << r.trashedPath.toStdString();
    EXPECT_TRUE(pathExists(outside));
    EXPECT_TRUE(pathExists(trashed.path + QStringLiteral("/inner.txt")));
    EXPECT_FALSE(pathExists(home.path(QStringLiteral("restored.txt"))));
    // inner.txt was trashed with Old, and none of the refused calls brought it back.
    EXPECT_FALSE(pathExists(inner));
}

TEST_F(TrashTest, ReserveTakesExactlyTheNameGiven)
{
    // reserve claims the exact name given, with no number added, and writes its info file with the
    // original path.
    const Trash::Reservation first =
        Trash::reserve(home.path(QStringLiteral("a/report.txt")), QStringLiteral("report.txt"));
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.trashedPath, trashFile(QStringLiteral("report.txt")));
    EXPECT_EQ(first.infoPath, infoFile(QStringLiteral("report.txt")));
    EXPECT_EQ(infoValue(first.infoPath, QStringLiteral("Path")), home.path(QStringLiteral("a/report.txt")));

    // A second reservation of the same name fails, as does a name already present in files, and
    // that failure leaves no info file behind.
    EXPECT_FALSE(
        Trash::reserve(home.path(QStringLiteral("b/report.txt")), QStringLiteral("report.txt")).isValid());
    home.createFile(QStringLiteral(".local/share/Trash/files/taken"), 1);
    EXPECT_FALSE(Trash::reserve(home.path(QStringLiteral("taken")), QStringLiteral("taken")).isValid());
    EXPECT_FALSE(pathExists(infoFile(QStringLiteral("taken"))));
    // An empty name, the dot names and a name with a separator are refused, and so is an original
    // path holding a NUL.
    for (const char* bad : {"", ".", "..", "a/b"})
        EXPECT_FALSE(Trash::reserve(home.path(QStringLiteral("x")), QLatin1String(bad)).isValid()) << bad;
    EXPECT_FALSE(
        Trash::reserve(home.path(QStringLiteral("x")) + QChar(u'\0'), QStringLiteral("x")).isValid());

    // release deletes the info file, after which the name can be reserved again.
    Trash::release(first);
    EXPECT_FALSE(pathExists(first.infoPath));
    EXPECT_TRUE(
        Trash::reserve(home.path(QStringLiteral("b/report.txt")), QStringLiteral("report.txt")).isValid());
}

TEST_F(TrashTest, InfoPathOnlyForItemsDirectlyInFiles)
{
    EXPECT_EQ(Trash::infoPathFor(trashFile(QStringLiteral("x.txt"))), infoFile(QStringLiteral("x.txt")));
    // Only items directly in files have an info path; a nested item or a path outside the trash
    // gives an empty string.
    EXPECT_EQ(Trash::infoPathFor(trashFile(QStringLiteral("folder/inner.txt"))), QString());
    EXPECT_EQ(Trash::infoPathFor(home.path(QStringLiteral("x.txt"))), QString());
}

} // namespace

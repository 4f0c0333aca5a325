/*
 * Checks Trash against the trash layout under the home folder. moveToTrash moves an item into
 * .local/share/Trash/files and writes a matching .trashinfo in info, holding Path and
 * DeletionDate, and picks a free name on a collision. restore moves an item back and deletes its
 * info file. reserve claims a name by writing its info file, and release gives the name up. Each
 * TrashTest makes a fresh TestDir the home folder in SetUp, so the trash starts absent.
 */
#include "platform/Trash.h"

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

// TestDir's helpers are taken as function pointers so that the tests can call them unqualified.
constexpr auto exists = &TestDir::exists;
constexpr auto isLink = &TestDir::isLink;
constexpr auto readAll = &TestDir::readAll;

// Returns what follows "key=" on the first line of the info file that starts with it, or an empty
// string. Values come back as stored, so Path stays percent-encoded.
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
    void SetUp() override { home.becomeHome(); }

    // The place where a trashed item with this name is expected under the test home.
    QString trashFile(const QString& name) const { return home.path(".local/share/Trash/files/" + name); }
    QString infoFile(const QString& name) const
    {
        return home.path(".local/share/Trash/info/" + name + ".trashinfo");
    }

    TestDir home;
};

TEST_F(TrashTest, FreshHomeGetsTheTrashAndNothingLandsInTheWorkingFolder)
{
    // The home starts without .local/share, so moveToTrash must create the trash folders itself.
    ASSERT_FALSE(QFileInfo::exists(home.path(".local/share")));
    TestDir working;
    const QString savedWorking = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    const QString item = home.createFile("Documents/report.txt", QByteArray("contents"));

    const Trash::Result result = Trash::moveToTrash(item);
    QDir::setCurrent(savedWorking);

    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.path, trashFile("report.txt"));
    EXPECT_EQ(Trash::filesFolder(), home.path(".local/share/Trash/files"));
    EXPECT_EQ(readAll(result.path), QByteArray("contents"));
    EXPECT_FALSE(exists(item));
    // Nothing may have been created relative to the working folder, hidden entries included.
    EXPECT_TRUE(QDir(working.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    EXPECT_TRUE(readAll(infoFile("report.txt")).startsWith("[Trash Info]\n"));
    EXPECT_EQ(infoValue(infoFile("report.txt"), "Path"), item);
    // DeletionDate is local time in the form YYYY-MM-DDThh:mm:ss, with no zone and no fraction.
    const QRegularExpression localTime(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(localTime.match(infoValue(infoFile("report.txt"), "DeletionDate")).hasMatch());
    EXPECT_EQ(Trash::infoPathFor(result.path), infoFile("report.txt"));
}

struct CollisionCase
{
    const char* name;
    bool isFolder;
    const char* second;
    const char* third;
};

void PrintTo(const CollisionCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrashCollisionTest : public TrashTest, public ::testing::WithParamInterface<CollisionCase>
{
};

// Trashes three items of one name from different folders. The first keeps the name, and the later
// ones get " 2" and " 3". For a file the number goes before its last extension. It goes at the end
// of the name for a file with no extension, a name whose only dot leads it, or a folder. Each item
// gets its own info file.
TEST_P(TrashCollisionTest, ANameAlreadyInTheTrashGetsAFreeName)
{
    const CollisionCase& c = GetParam();
    QStringList trashed;
    for (const char* folder : {"one", "two", "three"}) {
        const QString relative = QString::fromUtf8(folder) + u'/' + QString::fromUtf8(c.name);
        const QString item = c.isFolder ? home.createDir(relative) : home.createFile(relative, 3);
        const Trash::Result result = Trash::moveToTrash(item);
        ASSERT_TRUE(result.ok()) << result.error;
        trashed.append(QFileInfo(result.path).fileName());
    }
    EXPECT_EQ(trashed, (QStringList{c.name, c.second, c.third}));
    for (const QString& name : trashed)
        EXPECT_TRUE(exists(infoFile(name))) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Names, TrashCollisionTest, ::testing::Values(
    CollisionCase{"report.txt", false, "report 2.txt", "report 3.txt"},
    CollisionCase{"archive.tar.gz", false, "archive.tar 2.gz", "archive.tar 3.gz"},
    CollisionCase{"notes", false, "notes 2", "notes 3"},
    CollisionCase{".hidden", false, ".hidden 2", ".hidden 3"},
    CollisionCase{"Project.v2", true, "Project.v2 2", "Project.v2 3"}));

// An entry in files that has no info file still counts as taken. The new item gets "orphan 2.txt",
// the older file keeps its content, and no info file is made for it.
TEST_F(TrashTest, AnItemInFilesWithoutInfoStillOwnsItsName)
{
    home.createFile(".local/share/Trash/files/orphan.txt", QByteArray("older"));
    const Trash::Result result = Trash::moveToTrash(home.createFile("orphan.txt", 1));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.path, trashFile("orphan 2.txt"));
    EXPECT_EQ(readAll(trashFile("orphan.txt")), QByteArray("older"));
    EXPECT_FALSE(exists(infoFile("orphan.txt")));
}

TEST_F(TrashTest, UnusualNameRoundTripsThroughRestore)
{
    // A name with a percent sign, spaces and non-ASCII letters must survive the trip into the
    // trash and back.
    const QString name = QStringLiteral("100% sûr – ünïcode ñame.txt");
    const QString item = home.createFile("Desktop/" + name, QByteArray("keep me"));

    const Trash::Result trashed = Trash::moveToTrash(item);
    ASSERT_TRUE(trashed.ok()) << trashed.error;
    EXPECT_EQ(trashed.path, trashFile(name));

    const QString encodedPath = infoValue(infoFile(name), "Path");
    // Path holds the encoded file name bytes, percent-encoded with slashes kept. A literal %
    // becomes %25 and a space becomes %20, and decoding the value gives the original path.
    EXPECT_EQ(encodedPath, QString::fromLatin1(QFile::encodeName(item).toPercentEncoding("/")));
    EXPECT_TRUE(encodedPath.contains("100%25%20s%C3%BBr"));
    EXPECT_EQ(QUrl::fromPercentEncoding(encodedPath.toLatin1()), item);

    const Trash::Result restored = Trash::restore(trashed.path, item);
    ASSERT_TRUE(restored.ok()) << restored.error;
    EXPECT_EQ(restored.path, item);
    EXPECT_EQ(readAll(item), QByteArray("keep me"));
    EXPECT_FALSE(exists(trashed.path));
    EXPECT_FALSE(exists(infoFile(name)));
}

TEST_F(TrashTest, RestoreNeverReplacesWhatIsAtTheTarget)
{
    const QString item = home.createFile("letter.txt", QByteArray("old"));
    const Trash::Result trashed = Trash::moveToTrash(item);
    ASSERT_TRUE(trashed.ok());
    home.createFile("letter.txt", QByteArray("new"));

    const Trash::Result restored = Trash::restore(trashed.path, item);
    // Restoring onto an existing path fails with EEXIST and changes nothing: the new file, the
    // trashed file and its info file all stay.
    EXPECT_EQ(restored.error, EEXIST);
    EXPECT_EQ(readAll(item), QByteArray("new"));
    EXPECT_EQ(readAll(trashed.path), QByteArray("old"));
    EXPECT_TRUE(exists(infoFile("letter.txt")));
}

TEST_F(TrashTest, RestoreRecreatesMissingParentFolders)
{
    const QString item = home.createFile("Projects/app/src/main.c", 5);
    const Trash::Result trashed = Trash::moveToTrash(item);
    ASSERT_TRUE(trashed.ok());
    // Removing the whole chain of original parents makes restore create Projects/app/src again.
    ASSERT_TRUE(QDir(home.path("Projects")).removeRecursively());

    EXPECT_TRUE(Trash::restore(trashed.path, item).ok());
    EXPECT_TRUE(exists(item));
}

TEST_F(TrashTest, LinkIsTrashedAsALinkAndItsTargetIsUntouched)
{
    const QString target = home.createFile("Music/song.mp3", QByteArray("tune"));
    const QString link = home.createSymlink(target, "Desktop/song");

    const Trash::Result result = Trash::moveToTrash(link);
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(isLink(result.path));
    EXPECT_EQ(QFile::symLinkTarget(result.path), target);
    EXPECT_EQ(readAll(target), QByteArray("tune"));
    EXPECT_FALSE(exists(link));
}

TEST_F(TrashTest, FolderMovesWhole)
{
    home.createFile("Old/inner/deep/file.bin", 10);
    home.createFile("Old/.hidden", 1);

    const Trash::Result result = Trash::moveToTrash(home.path("Old"));
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(exists(result.path + "/inner/deep/file.bin"));
    EXPECT_TRUE(exists(result.path + "/.hidden"));
    EXPECT_FALSE(exists(home.path("Old")));
}

TEST_F(TrashTest, MissingItemFailsWithoutLeavingAnInfoFile)
{
    const Trash::Result result = Trash::moveToTrash(home.path("nothing-here"));
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_TRUE(result.path.isEmpty());
    // A failed move must not leave behind the info file it wrote when reserving the name.
    EXPECT_TRUE(QDir(Trash::infoFolder()).isEmpty());
}

TEST_F(TrashTest, PermissionErrorIsReportedAndReservationDropped)
{
    const QString item = home.createFile("Locked/file.txt", 1);
    QDir().mkpath(Trash::infoFolder());
    handToUnprivileged(home.path());
    // Mode 0500 lets the folder be read but not have entries removed from it, so the move out of
    // it must fail.
    ASSERT_EQ(::chmod(QFile::encodeName(home.path("Locked")).constData(), 0500), 0);

    const int error = runUnprivileged([&] { return Trash::moveToTrash(item).error; });
    ::chmod(QFile::encodeName(home.path("Locked")).constData(), 0700);

    // Either errno is accepted for the refused move. The item must stay in place and the reserved
    // info file must be gone.
    EXPECT_TRUE(error == EACCES || error == EPERM) << error;
    EXPECT_TRUE(exists(item));
    EXPECT_TRUE(QDir(Trash::infoFolder()).isEmpty());
}

TEST_F(TrashTest, APathIsStandardizedBeforeItIsMoved)
{
    const QString item = home.createFile("Documents/a.txt", 1);
    const QString kept = home.createFile("Documents/b.txt", 1);

    // ".." at the root is the root: the info file names the item itself.
    const Trash::Result moved = Trash::moveToTrash("/.." + item);
    ASSERT_TRUE(moved.ok()) << moved.error;
    // Path records the standardized path, not the string that was passed in.
    EXPECT_EQ(infoValue(infoFile("a.txt"), "Path"), item);

    // The system would read this path only up to the NUL, which is b.txt.
    EXPECT_EQ(Trash::moveToTrash(kept + QChar(u'\0') + "/x").error, EINVAL);
    // "/.." standardizes to the root, which is refused.
    EXPECT_EQ(Trash::moveToTrash("/..").error, EINVAL);
    EXPECT_TRUE(exists(kept));
}

TEST_F(TrashTest, RestoreTakesOnlyItemsDirectlyInFiles)
{
    const QString inner = home.createFile("Old/inner.txt", 1);
    const Trash::Result trashed = Trash::moveToTrash(home.path("Old"));
    ASSERT_TRUE(trashed.ok());
    const QString outside = home.createFile("elsewhere.txt", 1);

    const struct
    {
        QString trashedPath;
        QString originalPath;
    } refused[] = {
        {outside, home.path("restored.txt")},
        {trashed.path + "/inner.txt", home.path("restored.txt")},
        {trashed.path + QChar(u'\0'), home.path("Old")},
        {trashed.path, home.path("Old") + QChar(u'\0') + "/x"},
    };
    // Each row is refused with EINVAL. The rows are an item outside files, one nested inside a
    // trashed folder, and a path with a NUL on either side. The checks after the loop show that
    // nothing was moved.
    for (const auto& r : refused)
        EXPECT_EQ(Trash::restore(r.trashedPath, r.originalPath).error, EINVAL) << r.trashedPath.toStdString();
    EXPECT_TRUE(exists(outside));
    EXPECT_TRUE(exists(trashed.path + "/inner.txt"));
    EXPECT_FALSE(exists(home.path("restored.txt")));
    EXPECT_FALSE(exists(inner));
}

TEST_F(TrashTest, ReserveTakesExactlyTheNameGiven)
{
    // reserve takes the name exactly, with no suffix added, and writes an info file that records
    // the original path.
    const Trash::Reservation first = Trash::reserve(home.path("a/report.txt"), "report.txt");
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.trashedPath, trashFile("report.txt"));
    EXPECT_EQ(first.infoPath, infoFile("report.txt"));
    EXPECT_EQ(infoValue(first.infoPath, "Path"), home.path("a/report.txt"));

    // A second reservation of the same name fails while the first holds it. So does a name already
    // present in files, and that name gets no info file.
    EXPECT_FALSE(Trash::reserve(home.path("b/report.txt"), "report.txt").isValid());
    home.createFile(".local/share/Trash/files/taken", 1);
    EXPECT_FALSE(Trash::reserve(home.path("taken"), "taken").isValid());
    EXPECT_FALSE(exists(infoFile("taken")));
    // An empty name, ".", ".." and a name with a slash are never valid trash names.
    for (const char* bad : {"", ".", "..", "a/b"})
        EXPECT_FALSE(Trash::reserve(home.path("x"), bad).isValid()) << bad;
    EXPECT_FALSE(Trash::reserve(home.path("x") + QChar(u'\0'), "x").isValid());

    // Once the name is released, its info file is gone and the same name can be reserved again.
    Trash::release(first);
    EXPECT_FALSE(exists(first.infoPath));
    EXPECT_TRUE(Trash::reserve(home.path("b/report.txt"), "report.txt").isValid());
}

TEST_F(TrashTest, InfoPathOnlyForItemsDirectlyInFiles)
{
    // Only an item directly in files maps to an info file. A nested path, or a path outside the
    // trash, gives an empty string.
    EXPECT_EQ(Trash::infoPathFor(trashFile("x.txt")), infoFile("x.txt"));
    EXPECT_EQ(Trash::infoPathFor(trashFile("folder/inner.txt")), QString());
    EXPECT_EQ(Trash::infoPathFor(home.path("x.txt")), QString());
}

} // namespace

#include "largefiles/LargeFileFinder.h"
#include "platform/files/FS.h"
#include "platform/files/Trash.h"
#include "removal/Exclusions.h"
#include "support/TestDir.h"
#include "util/Text.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThreadPool>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr qint64 MB = 1'000'000;

struct ProgressCall
{
    qint64 count;
    QString path;
    friend bool operator==(const ProgressCall&, const ProgressCall&) = default;
};

void PrintTo(const ProgressCall& call, std::ostream* os)
{
    *os << "(" << call.count << ", \"" << call.path.toStdString() << "\")";
}

// Reserves `allocated` bytes of blocks for a new file without writing them,
// `length` bytes long (by default as long as it is allocated); 0 or the errno.
int reserveFile(const QByteArray& path, qint64 allocated, qint64 length = -1)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    const int mode = length >= 0 && length < allocated ? FALLOC_FL_KEEP_SIZE : 0;
    int error = ::fallocate(fd, mode, 0, allocated) == 0 ? 0 : errno;
    if (error == 0 && length > allocated && ::ftruncate(fd, length) != 0)
        error = errno;
    ::close(fd);
    return error;
}

bool fileSystemCannotHold(int error)
{
    return error == EOPNOTSUPP || error == ENOSPC;
}

// One file holding at least the threshold's bytes, reserved once for all tests.
// Every big file of a fixture is a hard link to it: each link reports all of its
// blocks, and the finder counts every link it meets, so the disk holds it once.
struct SharedBigFile
{
    TestDir dir;
    QString path;
    QString problem; // why no big file can be made here (the tests are skipped)
    int error = 0;   // any other failure to make it (the tests fail)

    SharedBigFile()
    {
        path = dir.path(QStringLiteral("big"));
        // Short but allocated where the file system keeps blocks past the end.
        error = reserveFile(QFile::encodeName(path), LargeFileFinder::threshold, 10);
        if (error == EOPNOTSUPP)
            error = reserveFile(QFile::encodeName(path), LargeFileFinder::threshold);
        if (fileSystemCannotHold(error))
            problem = QStringLiteral("fallocate: ") + QString::fromLocal8Bit(std::strerror(error));
        else if (error == 0 && TestDir::blocksOf(path) < LargeFileFinder::threshold)
            problem = QStringLiteral("the file system does not keep reserved blocks");
        if (!problem.isEmpty())
            error = 0;
    }

    static SharedBigFile& instance()
    {
        static SharedBigFile file;
        return file;
    }
};

class FinderTest : public ::testing::Test
{
protected:
    QList<LargeFile> find(bool skipContainers = false, const QString& root = {})
    {
        calls.clear();
        return LargeFileFinder::find(root.isEmpty() ? tree.path() : root, skipContainers,
                                          [this](qint64 count, const QString& path) { calls.append({count, path}); }, testSettings().exclusions, walks);
    }

    QStringList foundPaths(const QList<LargeFile>& files) const
    {
        QStringList paths;
        for (const LargeFile& file : files)
            paths.append(QDir(tree.path()).relativeFilePath(file.url.toLocalFile()));
        paths.sort();
        return paths;
    }

    TestDir tree;
    QThreadPool walks;
    QList<ProgressCall> calls;
};

// Tests that need files of the threshold's size: skipped where the file system
// cannot reserve blocks.
class BigFinderTest : public FinderTest
{
protected:
    void SetUp() override
    {
        const SharedBigFile& big = SharedBigFile::instance();
        if (!big.problem.isEmpty())
            GTEST_SKIP() << big.problem.toStdString();
        ASSERT_EQ(big.error, 0) << std::strerror(big.error);
    }

    static qint64 bigSize() { return TestDir::blocksOf(SharedBigFile::instance().path); }

    // A big file at `path`, raw bytes so that any name can be made; its folder must exist.
    static void linkBigAt(const QByteArray& path)
    {
        const int linked = ::link(QFile::encodeName(SharedBigFile::instance().path).constData(), path.constData());
        ASSERT_EQ(linked, 0) << path.toStdString() << ": " << std::strerror(errno);
    }

    static QString linkBig(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        linkBigAt(QFile::encodeName(path));
        return path;
    }

    QString big(const QString& relative) { return linkBig(tree.path(relative)); }
};

TEST_F(BigFinderTest, ReportsFilesByAllocatedBytesFromTheThresholdUp)
{
    // Allocated bytes are whole 512-byte units, so 49,999,999 and 50,000,000 cannot
    // be allocated exactly: the largest whole number of the file system's blocks
    // below the threshold, and the smallest at or above it, stand in.
    struct statvfs volume;
    ASSERT_EQ(::statvfs(QFile::encodeName(tree.path()).constData(), &volume), 0);
    const qint64 block = qint64(volume.f_frsize);
    const QString below = tree.path(QStringLiteral("below"));
    const int error = reserveFile(QFile::encodeName(below), (LargeFileFinder::threshold - 1) / block * block);
    if (fileSystemCannotHold(error))
        GTEST_SKIP() << std::strerror(error);
    ASSERT_EQ(error, 0) << std::strerror(error);
    const QString at = big(QStringLiteral("at"));
    const QString sparse = tree.path(QStringLiteral("sparse")); // long but hardly allocated
    ASSERT_EQ(reserveFile(QFile::encodeName(sparse), 4096, 2'000 * MB), 0);

    // What the file system really allocated decides (some count their own
    // bookkeeping blocks too).
    QStringList expected;
    for (const QString& path : {at, below, sparse}) {
        if (TestDir::blocksOf(path) >= LargeFileFinder::threshold)
            expected.append(QFileInfo(path).fileName());
    }
    ASSERT_TRUE(expected.contains(QStringLiteral("at")));
    ASSERT_FALSE(expected.contains(QStringLiteral("sparse")));

    const QList<LargeFile> found = find();
    EXPECT_EQ(foundPaths(found), expected);
    for (const LargeFile& file : found) {
        EXPECT_EQ(file.size, TestDir::blocksOf(file.url.toLocalFile()));
        EXPECT_FALSE(file.selected);
        EXPECT_FALSE(file.id.isNull());
        ASSERT_TRUE(file.modified);
        EXPECT_EQ(*file.modified, QFileInfo(file.url.toLocalFile()).lastModified());
    }
}

TEST_F(BigFinderTest, SkipsTrashCloudAndWithoutFullDiskAccessContainerFolders)
{
    for (const QString& folder : {QStringLiteral(".Trash"), QStringLiteral("CloudStorage"), QStringLiteral("Containers"), QStringLiteral("a/b/Group Containers"), QStringLiteral("containers"),
                               QStringLiteral(".hidden")})
        big(QStringLiteral("%1/big").arg(folder));
    big(QStringLiteral("Library/Containers")); // a file of that name is not skipped

    EXPECT_EQ(foundPaths(find(true)), QStringList({QStringLiteral(".hidden/big"), QStringLiteral("Library/Containers"), QStringLiteral("containers/big")}));
    EXPECT_EQ(foundPaths(find(false)), QStringList({QStringLiteral(".hidden/big"), QStringLiteral("Containers/big"), QStringLiteral("Library/Containers"),
                                                    QStringLiteral("a/b/Group Containers/big"), QStringLiteral("containers/big")}));
}

TEST_F(BigFinderTest, LeavesOutExcludedFilesAndWhatExcludedFoldersHold)
{
    TestDir home;
    home.becomeHome();
    for (const QString& name : {QStringLiteral("kept"), QStringLiteral("excluded"), QStringLiteral("folder/inside")})
        big(name);
    testSettings().exclusions.add(tree.path(QStringLiteral("excluded")));
    testSettings().exclusions.add(tree.path(QStringLiteral("folder")));

    EXPECT_EQ(foundPaths(find()), QStringList({QStringLiteral("kept")}));
}

TEST_F(BigFinderTest, SkipsTheHomeTrash)
{
    TestDir home;
    home.becomeHome();
    linkBig(Trash::filesFolder() + QStringLiteral("/big"));
    linkBig(home.path(QStringLiteral("kept")));

    const QList<LargeFile> found = find(false, home.path());
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].url.fileName(), QStringLiteral("kept"));
}

TEST_F(BigFinderTest, MeasuresPackageTypesWholeAndNeverEntersOtherPackages)
{
    big(QStringLiteral("Photos.photoslibrary/originals/a"));
    big(QStringLiteral("Photos.photoslibrary/originals/b"));
    big(QStringLiteral("VM.sparsebundle/bands/0"));
    tree.createFile(QStringLiteral("Small.sparsebundle/bands/0"), 100);
    big(QStringLiteral("Big.app/Contents/Resources/payload"));
    big(QStringLiteral("Songs.musiclibrary/db"));

    const QList<LargeFile> found = find();
    EXPECT_EQ(foundPaths(found), QStringList({QStringLiteral("Photos.photoslibrary"), QStringLiteral("VM.sparsebundle")}));
    for (const LargeFile& file : found) {
        const qint64 expected = file.url.fileName() == QStringLiteral("VM.sparsebundle") ? bigSize() : 2 * bigSize();
        EXPECT_EQ(file.size, expected) << file.url.fileName().toStdString();
    }
    // The root's five entries are counted; nothing inside a package is.
    EXPECT_EQ(calls, QList<ProgressCall>({{5, {}}}));
}

TEST_F(BigFinderTest, NeverFollowsLinks)
{
    TestDir outside;
    const QString target = linkBig(outside.path(QStringLiteral("big")));
    tree.createSymlink(target, QStringLiteral("link-to-file"));
    tree.createSymlink(outside.path(), QStringLiteral("link-to-folder"));

    EXPECT_TRUE(find().isEmpty());
    EXPECT_EQ(calls, QList<ProgressCall>({{2, {}}}));
}

// "bad\xff" is no valid UTF-8 and reads back as "bad" and U+FFFD, which is also
// how the file "bad\xEF\xBF\xBD" reads: only the latter may be named by its text.
TEST_F(BigFinderTest, NamesThatDoNotSurviveDecodingAreNeitherReportedNorEntered)
{
    const QByteArray root = QFile::encodeName(tree.path());
    const QList<QByteArray> folders = {root + "/dir\xff", root + "/dir\xEF\xBF\xBD"};
    const QList<QByteArray> files = {root + "/bad\xff", root + "/bad\xEF\xBF\xBD", folders[0] + "/big",
                                     folders[1] + "/big"};
    // The temporary folder cannot remove names that it cannot decode itself.
    const auto cleanUp = qScopeGuard([&] {
        for (const QByteArray& file : files)
            ::unlink(file.constData());
        for (const QByteArray& folder : folders)
            ::rmdir(folder.constData());
    });
    for (const QByteArray& folder : folders)
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0) << std::strerror(errno);
    for (const QByteArray& file : files)
        linkBigAt(file);

    const QList<LargeFile> found = find();
    const QString replacement(QChar(0xFFFD));
    EXPECT_EQ(foundPaths(found), QStringList({QStringLiteral("bad") + replacement, QStringLiteral("dir") + replacement + QStringLiteral("/big")}));
    QList<QByteArray> reached;
    for (const LargeFile& file : found)
        reached.append(QFile::encodeName(file.url.toLocalFile()));
    EXPECT_TRUE(reached.contains(root + "/bad\xEF\xBF\xBD"));
    // Four names at the root and one inside the folder that was entered.
    EXPECT_EQ(calls, QList<ProgressCall>({{5, {}}}));
}

TEST_F(FinderTest, ReportsProgressEveryThreeThousandEntriesAndOnceAtTheEnd)
{
    tree.createDir(QStringLiteral("many"));
    for (int i = 0; i < 6500; ++i)
        ::close(::open(QFile::encodeName(tree.path(QStringLiteral("many/f%1").arg(i))).constData(),
                       O_WRONLY | O_CREAT, 0644));

    find();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].count, 3000);
    EXPECT_EQ(calls[1].count, 6000);
    EXPECT_EQ(calls[2], (ProgressCall{6501, {}}));
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(calls[i].path.startsWith(prettyPath(tree.path(QStringLiteral("many/f"))))) << calls[i].path.toStdString();
}

TEST_F(FinderTest, ARootThatCannotBeWalked)
{
    EXPECT_TRUE(find(false, tree.path(QStringLiteral("missing"))).isEmpty());
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(find(false, tree.createFile(QStringLiteral("file"), 10)).isEmpty());
    EXPECT_TRUE(calls.isEmpty());

    EXPECT_TRUE(find(false, tree.createDir(QStringLiteral("empty"))).isEmpty());
    EXPECT_EQ(calls, QList<ProgressCall>({{0, {}}}));
}

TEST(PackageTypesTest, AreTheTenMeasuredPackagesAndAllArePackages)
{
    EXPECT_EQ(LargeFileFinder::packageTypes(),
              QSet<QString>({QStringLiteral("photoslibrary"), QStringLiteral("fcpbundle"), QStringLiteral("logicx"), QStringLiteral("band"), QStringLiteral("imovielibrary"), QStringLiteral("tvlibrary"),
                             QStringLiteral("vmwarevm"), QStringLiteral("pvm"), QStringLiteral("utm"), QStringLiteral("sparsebundle")}));
    for (const QString& type : LargeFileFinder::packageTypes())
        EXPECT_TRUE(FS::hasPackageExtension(QStringLiteral("x.") + type)) << type.toStdString();
}

} // namespace

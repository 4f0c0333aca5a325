/*
 * Tests LargeFilesModel::findLarge, which walks a root, returns the files whose allocated bytes
 * reach LargeFilesModel::threshold, and reports progress through a callback with a count and a
 * path. The FinderTest fixture owns a temporary tree and records every progress call in calls. Its
 * files are made with fallocate, so a file's allocated size and its length can differ. The tests
 * cover skipped folders, packages measured whole, links, progress timing, roots that cannot be
 * walked and the fixed set of package types.
 */
#include "cleanup/LargeFilesModel.h"
#include "platform/Trash.h"
#include "support/TestDir.h"
#include "util/FS.h"
#include "util/Text.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Decimal megabytes, so 50 * MB is exactly 50,000,000 bytes.
constexpr qint64 MB = 1'000'000;

// One recorded progress call; the defaulted == lets whole lists be compared with EXPECT_EQ, and
// PrintTo makes gtest print failing values readably.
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

class FinderTest : public ::testing::Test
{
protected:
    // A file whose blocks are reserved without writing them: `allocated` bytes on
    // disk (rounded up to whole blocks by the file system) and `length` bytes long.
    static QString reserveFile(const QString& path, qint64 allocated, qint64 length = -1)
    {
        QDir().mkpath(QFileInfo(path).path());
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0) << path.toStdString();
        // FALLOC_FL_KEEP_SIZE is used only when a shorter length is asked for, so reserving blocks
        // leaves the length alone. Otherwise, including the default -1, the length grows to the
        // allocated size.
        const int mode = length >= 0 && length < allocated ? FALLOC_FL_KEEP_SIZE : 0;
        EXPECT_EQ(::fallocate(fd, mode, 0, allocated), 0) << "fallocate " << path.toStdString();
        // Extending past the allocation with ftruncate leaves the rest unallocated: a sparse file.
        if (length > allocated) {
            EXPECT_EQ(::ftruncate(fd, length), 0);
        }
        ::close(fd);
        return path;
    }

    QString reserve(const QString& relative, qint64 allocated, qint64 length = -1)
    {
        return reserveFile(tree.path(relative), allocated, length);
    }

    static qint64 allocatedOnDisk(const QString& path)
    {
        struct stat st;
        // st_blocks counts 512-byte units whatever the file system's block size, and lstat
        // measures a link itself rather than its target; -1 means the path could not be read.
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_blocks) * 512 : -1;
    }

    QList<LargeFile> find(bool skipContainers = false, const QString& root = {})
    {
        // Clearing first means calls holds only this find's progress.
        calls.clear();
        // An empty root means the whole tree.
        return LargeFilesModel::findLarge(root.isEmpty() ? tree.path() : root, skipContainers,
                                          [this](qint64 count, const QString& path) { calls.append({count, path}); });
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
    QList<ProgressCall> calls;
};

TEST_F(FinderTest, ReportsFilesByAllocatedBytesFromTheThresholdUp)
{
    // Blocks are 4,096 bytes here, so 49,999,999 and 50,000,000 cannot be allocated
    // exactly: the nearest sizes below and at or above the threshold stand in.
    const QString below = reserve("below", 49'999'872);
    const QString atOrAbove = reserve("at", 50'000'000);
    // Two thousand MB long but only one block allocated, so it must not be reported.
    const QString sparse = reserve("sparse", 4096, 2'000 * MB);   // long but hardly allocated
    // Sixty MB allocated but ten bytes long, so it must be reported: the test goes by allocation,
    // not length.
    const QString reserved = reserve("reserved", 60 * MB, 10);     // short but allocated
    // These asserts confirm that block rounding put the two files on either side of the threshold.
    ASSERT_LT(allocatedOnDisk(below), LargeFilesModel::threshold);
    ASSERT_GE(allocatedOnDisk(atOrAbove), LargeFilesModel::threshold);

    const QList<LargeFile> found = find();
    EXPECT_EQ(foundPaths(found), QStringList({"at", "reserved"}));
    for (const LargeFile& file : found) {
        EXPECT_EQ(file.size, allocatedOnDisk(file.url.toLocalFile()));
        // Found files start unselected and carry a non-null id and their modification time.
        EXPECT_FALSE(file.selected);
        EXPECT_FALSE(file.id.isNull());
        ASSERT_TRUE(file.modified);
        EXPECT_EQ(*file.modified, QFileInfo(file.url.toLocalFile()).lastModified());
    }
}

TEST_F(FinderTest, SkipsTrashCloudAndWithoutFullDiskAccessContainerFolders)
{
    // With skipContainers, folders named "Containers" or "Group Containers" are skipped at any
    // depth, but lower-case "containers" is not. .Trash and CloudStorage are skipped either way,
    // and ".hidden" is searched.
    for (const char* folder : {".Trash", "CloudStorage", "Containers", "a/b/Group Containers", "containers",
                               ".hidden"})
        reserve(QStringLiteral("%1/big").arg(folder), 50 * MB);
    // Skipping applies only to folders; a file with a skipped name is still reported.
    reserve("Library/Containers", 50 * MB); // a file of that name is not skipped

    EXPECT_EQ(foundPaths(find(true)), QStringList({".hidden/big", "Library/Containers", "containers/big"}));
    EXPECT_EQ(foundPaths(find(false)), QStringList({".hidden/big", "Containers/big", "Library/Containers",
                                                    "a/b/Group Containers/big", "containers/big"}));
}

TEST_F(FinderTest, SkipsTheHomeTrash)
{
    TestDir home;
    // becomeHome makes this folder the home, so Trash::filesFolder() points inside it.
    home.becomeHome();
    reserveFile(Trash::filesFolder() + "/big", 50 * MB);
    reserveFile(home.path("kept"), 50 * MB);

    const QList<LargeFile> found = find(false, home.path());
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].url.fileName(), QStringLiteral("kept"));
}

TEST_F(FinderTest, MeasuresPackageTypesWholeAndNeverEntersOtherPackages)
{
    reserve("Photos.photoslibrary/originals/a", 30 * MB);
    // Each file is below the threshold, but the library is measured whole (60 MB) and reported as
    // one item.
    reserve("Photos.photoslibrary/originals/b", 30 * MB);
    reserve("VM.sparsebundle/bands/0", 60 * MB);
    // A measured package below the threshold is not reported.
    reserve("Small.sparsebundle/bands/0", 10 * MB);
    // Big.app and Songs.musiclibrary are not measured types, so the walk never enters them and
    // their large files go unreported.
    reserve("Big.app/Contents/Resources/payload", 60 * MB);
    reserve("Songs.musiclibrary/db", 60 * MB);

    const QList<LargeFile> found = find();
    EXPECT_EQ(foundPaths(found), QStringList({"Photos.photoslibrary", "VM.sparsebundle"}));
    for (const LargeFile& file : found)
        EXPECT_EQ(file.size, FS::allocatedSize(file.url.toLocalFile()));
    // The root's five entries are counted; nothing inside a package is.
    EXPECT_EQ(calls, QList<ProgressCall>({{5, {}}}));
}

TEST_F(FinderTest, NeverFollowsLinks)
{
    TestDir outside;
    const QString big = reserveFile(outside.path("big"), 60 * MB);
    tree.createSymlink(big, "link-to-file");
    tree.createSymlink(outside.path(), "link-to-folder");

    EXPECT_TRUE(find().isEmpty());
    // The two links are counted as entries but neither is followed.
    EXPECT_EQ(calls, QList<ProgressCall>({{2, {}}}));
}

TEST_F(FinderTest, ReportsProgressEveryThreeThousandEntriesAndOnceAtTheEnd)
{
    tree.createDir("many");
    // With the folder "many" itself, the walk meets 6501 entries.
    for (int i = 0; i < 6500; ++i)
        ::close(::open(QFile::encodeName(tree.path(QStringLiteral("many/f%1").arg(i))).constData(),
                       O_WRONLY | O_CREAT, 0644));

    find();
    // A call comes at every 3000 entries with the current path, then a last call with the total
    // and an empty path.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].count, 3000);
    EXPECT_EQ(calls[1].count, 6000);
    EXPECT_EQ(calls[2], (ProgressCall{6501, {}}));
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(calls[i].path.startsWith(prettyPath(tree.path("many/f")))) << calls[i].path.toStdString();
}

TEST_F(FinderTest, ARootThatCannotBeWalked)
{
    // A missing root and a file given as the root both give no results and no progress call.
    EXPECT_TRUE(find(false, tree.path("missing")).isEmpty());
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(find(false, tree.createFile("file", 10)).isEmpty());
    EXPECT_TRUE(calls.isEmpty());

    EXPECT_TRUE(find(false, tree.createDir("empty")).isEmpty());
    // An empty folder can be walked, so it still gets the closing call, with count 0.
    EXPECT_EQ(calls, QList<ProgressCall>({{0, {}}}));
}

TEST(PackageTypesTest, AreTheTenMeasuredPackagesAndAllArePackages)
{
    EXPECT_EQ(LargeFilesModel::packageTypes(),
              QSet<QString>({"photoslibrary", "fcpbundle", "logicx", "band", "imovielibrary", "tvlibrary",
                             "vmwarevm", "pvm", "utm", "sparsebundle"}));
    // Each measured type must also be recognised by FS::hasPackageExtension.
    for (const QString& type : LargeFilesModel::packageTypes())
        EXPECT_TRUE(FS::hasPackageExtension("x." + type)) << type.toStdString();
}

} // namespace

/*
 * Tests DupFinder::find on made-up walks. Each test hands it DupEntry records through walkOf, a
 * reader, four threads and a progress callback that records every text. The tests cover indexing
 * messages every thousand kept files and one "Comparing group" message for each candidate size.
 * They also show that one entry met through two paths is a single file while a hard link counts as
 * a second one, and that a file whose read fails part-way joins no group.
 */
#include "DupFixture.h"

#include "space/DupFinder.h"
#include "space/DupHasher.h"

#include <QMutex>

#include <unistd.h>

namespace {

// Just above the size cut, so every file of this size is kept.
constexpr qint64 kSize = DupFinder::minimumSize + 4096;

// Collects progress texts from whichever thread sends them.
struct Texts
{
    DupFinder::Progress progress()
    {
        return [this](const QString& text) {
            // The lock keeps appends from different threads from racing on the list.
            const QMutexLocker lock(&mutex);
            list.append(text);
        };
    }
    QMutex mutex;
    QStringList list;
};

// File names only, in the order find returns groups and their files.
QList<QStringList> pathsOf(const QList<DupGroup>& groups)
{
    QList<QStringList> all;
    for (const DupGroup& group : groups) {
        QStringList paths;
        for (const DupFile& file : group.files)
            paths.append(QFileInfo(file.url.toLocalFile()).fileName());
        all.append(paths);
    }
    return all;
}

class DupFinderTest : public ::testing::Test
{
protected:
    QList<DupGroup> find(const QList<DupEntry>& entries, DupReader reader = DupReader::system())
    {
        DupFinder::Options options;
        options.walk = walkOf(entries);
        options.reader = std::move(reader);
        options.threads = 4;
        return DupFinder::find(dir.path(), texts.progress(), {}, options);
    }

    TestDir dir;
    Texts texts;
};

TEST_F(DupFinderTest, IndexingTellsEveryThousandFilesAndNothingForTheRest)
{
    QList<DupEntry> entries;
    for (int i = 0; i < 2500; ++i)
        entries.append({dir.path(QStringLiteral("f%1").arg(i)), kSize + i, 0, 1, quint64(i + 10), 1, 2});
    // Files under 512 KiB are never kept, so never counted.
    entries.append({dir.path(QStringLiteral("small")), DupFinder::minimumSize - 1, 0, 1, 5, 1, 2});
    EXPECT_TRUE(find(entries).isEmpty());
    EXPECT_EQ(texts.list, (QStringList{QStringLiteral("1000 files indexed"), QStringLiteral("2000 files indexed")}));
}

TEST_F(DupFinderTest, EveryCandidateSizeIsAnnouncedInOrderEvenWithoutGroups)
{
    QList<DupEntry> entries;
    for (int i = 0; i < 6; ++i)
        entries.append({dir.path(QStringLiteral("missing%1").arg(i)), kSize + i % 3, 0, 1, quint64(i + 10), 1, 2});
    EXPECT_TRUE(find(entries).isEmpty());
    EXPECT_EQ(texts.list, (QStringList{QStringLiteral("Comparing group 1 of 3"), QStringLiteral("Comparing group 2 of 3"),
                                       QStringLiteral("Comparing group 3 of 3")}));
}

// One directory entry reached through two paths (a bind mount inside the root,
// or the root given twice) is one file: it is no copy of itself.
TEST_F(DupFinderTest, OneEntryMetTwiceIsNoDuplicateAHardLinkIs)
{
    const QString file = dir.createFile(QStringLiteral("a/file"), patterned(kSize, 1));
    DupEntry alias = entryOf(file);
    // The same entry under another path, as a bind mount would show it.
    alias.path = dir.path(QStringLiteral("bound/file"));
    EXPECT_TRUE(find({entryOf(file), alias}).isEmpty());

    const QString link = dir.path(QStringLiteral("a/link"));
    // A hard link is a second directory entry for the same data. It groups with the file, and the
    // wasted space reports 0.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
    const QList<DupGroup> groups = find({entryOf(file), alias, entryOf(link)});
    EXPECT_EQ(pathsOf(groups), (QList<QStringList>{{QStringLiteral("file"), QStringLiteral("link")}}));
    EXPECT_EQ(groups.first().wasted(), 0);
}

TEST_F(DupFinderTest, AFileWhoseReadFailsMidwayJoinsNoGroup)
{
    // Two chunks, so a read can fail after the first.
    const qint64 size = DupHasher::chunkLength * 2;
    const QByteArray content = patterned(size, 2);
    QList<DupEntry> entries;
    for (const QString& name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        entries.append(entryOf(dir.createFile(name, content)));
    // b's read fails after the first chunk: what it read matches a and c so far.
    const QList<DupGroup> groups =
        find(entries, failingReader(dir.path(QStringLiteral("b")), {false, DupHasher::chunkLength, size}));
    // a and c still group, and b drops out.
    EXPECT_EQ(pathsOf(groups), (QList<QStringList>{{QStringLiteral("a"), QStringLiteral("c")}}));
}

} // namespace

#include "duplicates/DupFixture.h"

#include "duplicates/DupFinder.h"
#include "duplicates/DupHasher.h"
#include "util/Sha256.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kProbedSize = DupFinder::minimumSize + 12'345;
constexpr qint64 kFirstPage = DupHasher::probeLength;
constexpr qint64 kTailLength = DupHasher::edgeLength;

// The system's reader, counting the bytes it hands over.
DupReader countingReader(const std::shared_ptr<std::atomic<qint64>>& bytes)
{
    DupReader reader = DupReader::system();
    reader.readAt = [plain = reader.readAt, bytes](int fd, char* buffer, size_t count, qint64 offset) {
        const qint64 got = plain(fd, buffer, count, offset);
        if (got > 0)
            *bytes += got;
        return got;
    };
    return reader;
}

// `content` with the byte at `at` changed in its own way for each `variant`.
QByteArray changedAt(QByteArray content, qint64 at, int variant)
{
    content[at] = char(content[at] + 1 + variant);
    return content;
}

// Where the files of one size first differ and, where the probes tell them
// apart, what the search reads of a file that matches none: its first page, then
// its tail.
struct ProbeCase
{
    const char* name;
    qint64 differsAt;
    qint64 readOfAFileAlone = -1;
};

const ProbeCase kProbeCases[] = {
    {"inTheFirstPage", 100, kFirstPage},
    {"rightAfterTheFirstPage", kFirstPage},
    {"onlyInTheTail", kProbedSize - 1, kFirstPage + kTailLength},
    {"inTheMiddleWithTheSameHeadAndTail", kProbedSize / 2},
};

// Files read side by side (a few of one size) and files probed one by one (more
// than can be read side by side) go through the same steps.
struct ProbeRow
{
    ProbeCase probe;
    qsizetype files;
};

class DupProbeFixture : public ::testing::Test
{
protected:
    QList<DupGroup> find(const QStringList& paths, DupReader reader)
    {
        QList<DupEntry> entries;
        for (const QString& path : paths)
            entries.append(entryOf(path));
        DupFinder::Options options;
        options.walk = walkOf(entries);
        options.reader = std::move(reader);
        options.threads = 4;
        options.pool = &walks;
        return DupFinder::find(dir.path(), [](const QString&) {}, {}, options);
    }

    static QList<QStringList> namesOf(QList<DupGroup> groups)
    {
        QList<QStringList> all;
        for (const DupGroup& group : groups) {
            QStringList names;
            for (const DupFile& file : group.files)
                names.append(QFileInfo(file.url.toLocalFile()).fileName());
            names.sort();
            all.append(names);
        }
        std::sort(all.begin(), all.end());
        return all;
    }

    QThreadPool walks;
    TestDir dir;
};

class DupProbeTest : public DupProbeFixture, public ::testing::WithParamInterface<ProbeRow>
{
};

// Pairs of copies that differ from the other pairs only at one place are found
// whatever that place; a file that matches no other is read only as far as it
// takes to tell it apart.
TEST_P(DupProbeTest, FindsThePairsAndReadsALoneFileNoFurtherThanItsDifference)
{
    const ProbeRow row = GetParam();
    const QByteArray common = patterned(kProbedSize, 21);
    QStringList pairs;
    QStringList alone;
    QList<QStringList> expected;
    for (int i = 0; i < row.files; ++i) {
        const QByteArray content = changedAt(common, row.probe.differsAt, i);
        const QString one = u"p%1a"_s.arg(i, 2, 10, QLatin1Char('0'));
        const QString other = u"p%1b"_s.arg(i, 2, 10, QLatin1Char('0'));
        pairs << dir.createFile(one, content) << dir.createFile(other, content);
        expected.append({one, other});
        alone << dir.createFile(u"alone%1"_s.arg(i), changedAt(common, row.probe.differsAt, i + 100));
    }
    EXPECT_EQ(namesOf(find(pairs, DupReader::system())), expected);

    const auto bytes = std::make_shared<std::atomic<qint64>>(0);
    EXPECT_TRUE(find(alone, countingReader(bytes)).isEmpty());
    if (row.probe.readOfAFileAlone > 0) {
        EXPECT_EQ(*bytes, row.probe.readOfAFileAlone * row.files);
    }
}

std::vector<ProbeRow> probeRows()
{
    std::vector<ProbeRow> rows;
    for (const ProbeCase& probe : kProbeCases) {
        rows.push_back({probe, 3});
        rows.push_back({probe, DupHasher::maxSideBySide + 4});
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Differences, DupProbeTest, ::testing::ValuesIn(probeRows()),
    [](const auto& row) {
        return std::string(row.param.probe.name)
            + (row.param.files > DupHasher::maxSideBySide ? "_probedOneByOne" : "_sideBySide");
    });

using DupProbeFilesTest = DupProbeFixture;

// Hard links are copies of each other, however many names they have: each name
// is listed, beside the copies of their contents; their one inode is read
// through once.
TEST_F(DupProbeFilesTest, HardLinksAreCopiesAmongManyFilesOfOneSize)
{
    const QString original = dir.createFile(u"original"_s, patterned(kProbedSize, 30));
    QStringList paths{original, dir.createFile(u"copy"_s, patterned(kProbedSize, 30))};
    QStringList group{u"copy"_s, u"original"_s};
    for (int i = 0; i < DupHasher::maxSideBySide; ++i) {
        const QString name = u"link%1"_s.arg(i);
        ASSERT_EQ(::link(QFile::encodeName(original).constData(), QFile::encodeName(dir.path(name)).constData()), 0);
        paths.append(dir.path(name));
        group.append(name);
        paths.append(dir.createFile(u"other%1"_s.arg(i), patterned(kProbedSize, 40 + i)));
    }
    group.sort();
    const auto bytes = std::make_shared<std::atomic<qint64>>(0);
    EXPECT_EQ(namesOf(find(paths, countingReader(bytes))), QList<QStringList>{group});
    // Every name's first page and tail, then the contents of the original and of its copy.
    const qsizetype alike = group.size();
    EXPECT_LE(*bytes, paths.size() * kFirstPage + alike * kTailLength + 2 * kProbedSize);
}

// Names of one file alone hold the same bytes: they form a group once each is
// found readable, without reading the file through; a name that cannot be
// opened joins none.
TEST_F(DupProbeFilesTest, NamesOfOneFileAloneAreAGroupReadOnlyForItsFirstPage)
{
    for (const qsizetype names : {qsizetype(2), DupHasher::maxSideBySide + 2}) {
        const QString folder = u"names%1"_s.arg(names);
        const QString original = dir.createFile(folder + u"/original"_s, patterned(kProbedSize, 60));
        QStringList paths{original};
        for (int i = 1; i < names; ++i) {
            paths.append(dir.path(folder + u"/link%1"_s.arg(i)));
            ASSERT_EQ(::link(QFile::encodeName(original).constData(), QFile::encodeName(paths.last()).constData()), 0);
        }
        const auto bytes = std::make_shared<std::atomic<qint64>>(0);
        const QList<DupGroup> groups = find(paths, countingReader(bytes));
        ASSERT_EQ(groups.size(), 1) << names;
        EXPECT_EQ(groups.first().files.size(), names);
        EXPECT_LE(*bytes, names * (kFirstPage + kTailLength) + kFirstPage) << names;
        const QList<DupGroup> readable = find(paths, failingReader(original, {true}));
        if (names == 2) {
            EXPECT_TRUE(readable.isEmpty());
            continue;
        }
        ASSERT_EQ(readable.size(), 1) << names;
        EXPECT_EQ(readable.first().files.size(), names - 1);
        for (const DupFile& file : readable.first().files)
            EXPECT_NE(file.url.toLocalFile(), original);
    }
}

// Empty and tiny files are probed whole: the head and the tail are all there is.
TEST_F(DupProbeFilesTest, EmptyAndTinyFilesAreProbedWhole)
{
    const DupHasher hasher;
    for (const qint64 size : {qint64(0), qint64(1), qint64(10), kFirstPage - 1, kFirstPage + 1}) {
        const QByteArray content = patterned(size, 50);
        const QString a = dir.createFile(u"a%1"_s.arg(size), content);
        const QString b = dir.createFile(u"b%1"_s.arg(size), content);
        EXPECT_EQ(hasher.quick(a).key, Sha256::of(content.left(kFirstPage))) << size;
        EXPECT_EQ(hasher.tail(a, size), Sha256::of(content)) << size;
        EXPECT_EQ(hasher.full(a, size), Sha256::of(content)) << size;
        const QList<DupHasher::SameSet> sets = hasher.sameSets({a, b}, size);
        ASSERT_EQ(sets.size(), 1) << size;
        EXPECT_EQ(sets[0].files, (QList<qsizetype>{0, 1})) << size;
        EXPECT_EQ(sets[0].digest, Sha256::of(content)) << size;
    }
}

} // namespace

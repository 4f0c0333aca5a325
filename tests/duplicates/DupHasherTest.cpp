/*
 * Tests DupHasher on real files in a TestDir. They check which bytes the quick, tail, edges and
 * full digests each cover, and that probes leave little of a file in the page cache. A full digest
 * resumed from a quick probe must equal a fresh one. Failing reads must give no digest, sameSets
 * must split files by contents and drop faulty or resized ones, and full and sameBytes must insist
 * on the length given. Faults are injected through failingReader, which wraps the system reader
 * for one path only.
 */
#include "duplicates/DupFixture.h"

#include "duplicates/DupHasher.h"
#include "util/Sha256.h"

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Large enough that its middle lies outside both the first page and the last edgeLength bytes, as
// the expectations below require.
constexpr qint64 kSize = 600'000;
// Exactly two chunks of the full read, so a fault can sit in the first chunk, the second or past
// the end.
constexpr qint64 kTwoChunks = DupHasher::chunkLength * 2;

// Each test gets its own directory and a default-built hasher.
class DupHasherTest : public ::testing::Test
{
protected:
    TestDir dir;
    DupHasher hasher;
};

// The quick digest sees the first page, the tail digest the last 64 KiB, and
// only the full digest the bytes between them.
TEST_F(DupHasherTest, EachDigestSeesItsOwnPartOfTheFile)
{
    const QByteArray content = patterned(kSize, 1);
    const QString original = dir.createFile(QStringLiteral("a"), content);
    // Writes a copy with every bit of one byte flipped, named after the byte's offset.
    const auto changedAt = [&](qint64 at) {
        QByteArray changed = content;
        changed[at] = char(~changed[at]);
        return dir.createFile(QStringLiteral("at%1").arg(at), changed);
    };
    // The last byte of the first page and the first byte after it bound what the quick digest
    // covers.
    const QString firstPage = changedAt(DupHasher::probeLength - 1);
    const QString pastTheFirstPage = changedAt(DupHasher::probeLength);
    const QString middle = changedAt(kSize / 2);
    const QString last = changedAt(kSize - 1);

    const std::optional<QByteArray> key = hasher.quick(original).key;
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, Sha256::of(content.left(DupHasher::probeLength)));
    EXPECT_NE(hasher.quick(firstPage).key, key);
    EXPECT_EQ(hasher.quick(pastTheFirstPage).key, key);
    EXPECT_EQ(hasher.quick(last).key, key);

    // The tail digest is given the length the scan saw.
    const std::optional<QByteArray> tail = hasher.tail(original, kSize);
    EXPECT_EQ(tail, Sha256::of(content.right(DupHasher::edgeLength)));
    EXPECT_EQ(hasher.tail(pastTheFirstPage, kSize), tail);
    EXPECT_EQ(hasher.tail(middle, kSize), tail);
    EXPECT_NE(hasher.tail(last, kSize), tail);

    EXPECT_NE(hasher.full(middle, kSize), hasher.full(original, kSize));
    // edges hashes the first and last edgeLength bytes joined, so a change in the middle leaves it
    // unchanged.
    EXPECT_EQ(hasher.edges(original), Sha256::of(content.left(DupHasher::edgeLength) + content.right(DupHasher::edgeLength)));
    EXPECT_EQ(hasher.edges(middle), hasher.edges(original));
}

// Pages of the file in the page cache.
qint64 residentBytes(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    struct stat st {};
    ::fstat(fd, &st);
    const long page = ::sysconf(_SC_PAGESIZE);
    void* map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    // One entry per page, rounded up: a 5000-byte file on 4096-byte pages needs 2.
    std::vector<unsigned char> pages(std::size_t((st.st_size + page - 1) / page));
    const bool read = map != MAP_FAILED && ::mincore(map, size_t(st.st_size), pages.data()) == 0;
    if (map != MAP_FAILED)
        ::munmap(map, size_t(st.st_size));
    ::close(fd);
    // Only the low bit of each mincore byte marks a resident page.
    return read ? qint64(std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return p & 1; })) * page : -1;
}

// On many files of one size the probes decide, and the disk reads only what they
// ask for: the kernel's readahead brings in nothing past them.
TEST_F(DupHasherTest, ProbesReadNoMoreThanTheirPagesFromTheDisk)
{
    // The file is synced before POSIX_FADV_DONTNEED because dirty pages are not dropped; the count
    // then starts at zero.
    const QString path = dir.createFile(QStringLiteral("big"), patterned(kTwoChunks, 7));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
    if (residentBytes(path) != 0)
        GTEST_SKIP() << "this file system keeps the file in memory";
    // With pages larger than a probe, even one page read would exceed the bound checked below.
    if (::sysconf(_SC_PAGESIZE) > DupHasher::probeLength)
        GTEST_SKIP() << "a memory page here is larger than a probe";
    ASSERT_TRUE(hasher.quick(path).key);
    EXPECT_LE(residentBytes(path), DupHasher::probeLength);
    ASSERT_TRUE(hasher.tail(path, kTwoChunks));
    // After the tail probe the cache may hold at most the first page and the tail, with no
    // readahead between them.
    EXPECT_LE(residentBytes(path), DupHasher::probeLength + DupHasher::edgeLength);
}

TEST_F(DupHasherTest, FullDigestResumedFromTheHeadEqualsOneReadFromTheStart)
{
    // The second size ends one partial chunk past a whole one, so the resumed read crosses a chunk
    // boundary and ends short.
    for (const qint64 size : {kSize, DupHasher::chunkLength + 12'345}) {
        const QByteArray content = patterned(size, 2);
        const QString path = dir.createFile(QStringLiteral("f%1").arg(size), content);
        DupHasher::Quick quick = hasher.quick(path);
        ASSERT_TRUE(quick.head);
        // Passing the quick result lets full start from its head; the digest must still match one
        // read from byte 0.
        EXPECT_EQ(hasher.full(path, size, &quick), Sha256::of(content));
        EXPECT_EQ(hasher.full(path, size), Sha256::of(content));
    }
}

// A file that cannot be opened, or whose read fails anywhere, has no digest: a
// half-read file must never match a whole one.
struct Failure
{
    // The row's name for the test; the other fields say which results must still exist despite the
    // fault.
    const char* name;
    ReadFault fault;
    bool quickKey;
    bool tailKey;
    bool fullDigest;
};

class DupHasherFailureTest : public DupHasherTest, public ::testing::WithParamInterface<Failure>
{
};

TEST_P(DupHasherFailureTest, GivesNoDigest)
{
    const Failure failure = GetParam();
    const QString path = dir.createFile(QStringLiteral("file"), patterned(kTwoChunks, 3));
    // The fault applies only to this path; {true} sets cannotOpen alone.
    const DupHasher failing(failingReader(path, failure.fault));
    DupHasher::Quick quick = failing.quick(path);
    EXPECT_EQ(quick.key.has_value(), failure.quickKey);
    EXPECT_EQ(failing.tail(path, kTwoChunks).has_value(), failure.tailKey);
    // Both the resumed and the fresh full digest must fail or succeed together.
    EXPECT_EQ(failing.full(path, kTwoChunks, &quick).has_value(), failure.fullDigest);
    EXPECT_EQ(failing.full(path, kTwoChunks).has_value(), failure.fullDigest);
}

// A fault at byte 1000 spoils only the quick key, the last 10 bytes only the tail, a byte just
// past the first chunk only the full digest, and a fault beyond the file's end spoils nothing.
INSTANTIATE_TEST_SUITE_P(
    Reads, DupHasherFailureTest,
    ::testing::Values(Failure{"cannotOpen", {true}, false, false, false},
                      Failure{"inTheHead", {false, 1000, 1001}, false, true, false},
                      Failure{"inTheTail", {false, kTwoChunks - 10, kTwoChunks}, true, false, false},
                      Failure{"midFile", {false, DupHasher::chunkLength + 7, DupHasher::chunkLength + 8}, true, true, false},
                      Failure{"never", {false, kTwoChunks * 4, kTwoChunks * 4 + 1}, true, true, true}),
    [](const auto& row) { return std::string(row.param.name); });

// Files read side by side split into the sets that hold the same bytes, each with
// the digest of its contents; one byte changed at the end or in the middle splits
// them.
TEST_F(DupHasherTest, SameSetsSplitByContentsInTheOrderOfTheirFirstFile)
{
    // Two whole side chunks plus 100 bytes, so the last chunk is partial; "middle" changes a byte
    // early in the second chunk.
    const qint64 size = DupHasher::sideChunkLength * 2 + 100;
    const QByteArray one = patterned(size, 6);
    const QByteArray other = patterned(size, 7);
    QByteArray lastByte = one;
    lastByte[size - 1] = char(~lastByte[size - 1]);
    QByteArray middle = one;
    middle[DupHasher::sideChunkLength + 5] = char(~middle[DupHasher::sideChunkLength + 5]);
    // Indices: 0 last byte changed, 1 and 3 other, 2, 4 and 5 one, 6 middle changed. Files 0 and 6
    // match nothing; the set of "other" comes first since its first file, 1, precedes 2.
    const QStringList paths{dir.createFile(QStringLiteral("a"), lastByte), dir.createFile(QStringLiteral("b"), other),
                            dir.createFile(QStringLiteral("c"), one), dir.createFile(QStringLiteral("d"), other),
                            dir.createFile(QStringLiteral("e"), one), dir.createFile(QStringLiteral("f"), one),
                            dir.createFile(QStringLiteral("g"), middle)};
    const QList<DupHasher::SameSet> sets = hasher.sameSets(paths, size);
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[0].files, (QList<qsizetype>{1, 3}));
    EXPECT_EQ(sets[0].digest, Sha256::of(other));
    EXPECT_EQ(sets[1].files, (QList<qsizetype>{2, 4, 5}));
    EXPECT_EQ(sets[1].digest, Sha256::of(one));
}

// A file that fails to open or to read anywhere, or that is not as long as the
// scan saw, joins no set; the others still match.
struct SideFault
{
    const char* name;
    ReadFault fault;
    qint64 lengthChange;
};

class DupSameSetsFaultTest : public DupHasherTest, public ::testing::WithParamInterface<SideFault>
{
};

TEST_P(DupSameSetsFaultTest, LeavesTheFileOut)
{
    const SideFault side = GetParam();
    // Exactly two side chunks, so the last-chunk fault row hits the final byte.
    const qint64 size = DupHasher::sideChunkLength * 2;
    const QByteArray content = patterned(size, 8);
    // Same seed as the good copies, so a grown file starts with their bytes and a shrunk one is
    // their prefix; only its length differs from `size`.
    const QString faulty = dir.createFile(QStringLiteral("faulty"), patterned(size + side.lengthChange, 8));
    const QStringList paths{dir.createFile(QStringLiteral("a"), content), faulty,
                            dir.createFile(QStringLiteral("b"), content)};
    // The grew and shrank rows pass a default fault, from 0 to 0, which no read can touch, so only
    // the length can keep them out.
    const DupHasher failing(failingReader(faulty, side.fault));
    const QList<DupHasher::SameSet> sets = failing.sameSets(paths, size);
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].files, (QList<qsizetype>{0, 2}));
    EXPECT_EQ(sets[0].digest, Sha256::of(content));
}

constexpr qint64 kSideChunk = DupHasher::sideChunkLength;

INSTANTIATE_TEST_SUITE_P(
    Reads, DupSameSetsFaultTest,
    ::testing::Values(SideFault{"cannotOpen", {true}, 0}, SideFault{"inTheFirstChunk", {false, 10, 11}, 0},
                      SideFault{"inTheLastChunk", {false, kSideChunk * 2 - 1, kSideChunk * 2}, 0},
                      SideFault{"grewSinceTheScan", {}, 1}, SideFault{"shrankSinceTheScan", {}, -1}),
    [](const auto& row) { return std::string(row.param.name); });

// Full refuses any length other than the file's, one byte either way.
TEST_F(DupHasherTest, FullDigestWantsTheLengthTheScanSaw)
{
    const QString path = dir.createFile(QStringLiteral("file"), patterned(kSize, 4));
    EXPECT_TRUE(hasher.full(path, kSize));
    EXPECT_FALSE(hasher.full(path, kSize - 1));
    EXPECT_FALSE(hasher.full(path, kSize + 1));
}

TEST_F(DupHasherTest, SameBytesComparesEveryByte)
{
    // The changed byte at size - 50 lies in the second chunk, past the first read.
    const qint64 size = DupHasher::chunkLength + 100;
    const QByteArray content = patterned(size, 5);
    QByteArray late = content;
    late[size - 50] = char(~late[size - 50]);
    const QString a = dir.createFile(QStringLiteral("a"), content);
    const QString b = dir.createFile(QStringLiteral("b"), content);
    const QString c = dir.createFile(QStringLiteral("c"), late);
    const QString shorter = dir.createFile(QStringLiteral("d"), content.left(size - 1));
    EXPECT_TRUE(hasher.sameBytes(a, b, size));
    EXPECT_FALSE(hasher.sameBytes(a, c, size));
    EXPECT_FALSE(hasher.sameBytes(a, shorter, size));
    EXPECT_FALSE(hasher.sameBytes(a, b, size + 1));
    // A path that cannot be opened never compares equal.
    EXPECT_FALSE(hasher.sameBytes(a, dir.path(QStringLiteral("missing")), size));
}

} // namespace

/*
 * Reads files out of a SquashFS image lying at an offset inside a QIODevice, without mounting it.
 * open checks the superblock and builds an Image with the table positions. Reads then go through
 * raw, bounded by the image's used size, and through metadata, which strings together 8 KB
 * metadata blocks kept in a cache charged against a per-reader budget. resolve walks a path from
 * the root inode through folder listings, which are also cached and charged, and follows links
 * inside the image; content rebuilds a regular file from its data blocks and fragment tail. The
 * caches and budgets are mutable state shared by every call on one SquashFs, so a long run of
 * lookups can exhaust them and later calls then fail.
 */
#include "platform/formats/SquashFs.h"

#include <QHash>
#include <QList>

#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>

namespace {

// Compared with the first little-endian 32-bit word of the superblock.
constexpr quint32 squashMagic = 0x73717368;
constexpr qint64 squashSuperblockSize = 96;
// Largest metadata block, stored or decompressed; a stored length above it is refused.
constexpr qint64 squashMetadataBlock = 8192;
// With each block charged at least squashBlockCharge, the budget admits at most 8 MiB / 512 =
// 16384 new blocks, however small they are.
constexpr qint64 squashMetadataBudget = 8 << 20; // decompressed metadata bytes per reader
constexpr qint64 squashBlockCharge = 512; // the least a block costs, so tiny blocks cannot pile up
constexpr int squashMaxEntries = 20000;          // entries read from one folder
constexpr qint64 squashListingBudget = 100000;   // entries listed per reader, cached listings included
// Counted as the stored name length plus one; a longer name fails the whole listing.
constexpr int squashMaxName = 256;
// Links followed within one resolve; one more fails the lookup.
constexpr int squashMaxLinks = 16;
constexpr int squashMaxSteps = 256;              // path squashPathParts walked, links' included
// A link target longer than this is refused before its bytes are read.
constexpr quint32 squashMaxLinkTarget = 4096;
// Fragment index meaning the file has no tail kept in a fragment block.
constexpr quint32 squashNoFragment = 0xFFFFFFFF;
// Bit 24 of a data block's size word: set means the block is stored uncompressed, and the bits
// below it give the stored length.
constexpr quint32 squashUncompressed = 1u << 24;
// Memory cap handed to liblzma for each xz block.
constexpr uint64_t xzMemoryLimit = 64 << 20;

enum SquashCompressor : quint16 { compressGzip = 1, compressXz = 4, compressZstd = 6 };
// The inode types inode() decodes; any other type comes back with only its type set.
enum SquashInodeType : quint16 { squashBasicDir = 1, squashBasicFile = 2, squashBasicLink = 3, squashExtDir = 8, squashExtFile = 9, squashExtLink = 10 };

// Little-endian, built from the highest byte down: bytes 0x34 0x12 at width 2 give (0x12 << 8) |
// 0x34 = 0x1234. Callers must make sure `at + width` lies inside `bytes`.
quint64 squashLe(const QByteArray& bytes, qsizetype at, int width)
{
    quint64 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

quint16 squashLe16(const QByteArray& bytes, qsizetype at) { return quint16(squashLe(bytes, at, 2)); }
quint32 squashLe32(const QByteArray& bytes, qsizetype at) { return quint32(squashLe(bytes, at, 4)); }
quint64 squashLe64(const QByteArray& bytes, qsizetype at) { return squashLe(bytes, at, 8); }

// One-shot inflate into a buffer of maxOut; anything but Z_STREAM_END fails, including input that
// would inflate past maxOut or a truncated stream.
std::optional<QByteArray> inflateZlib(const QByteArray& in, qint64 maxOut)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    QByteArray out(maxOut, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    stream.avail_in = uInt(in.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(maxOut);
    const int result = inflate(&stream, Z_FINISH);
    const qint64 produced = qint64(stream.total_out);
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return std::nullopt;
    out.truncate(produced);
    return out;
}

// Decodes a whole xz stream into at most maxOut bytes; a stream needing more than xzMemoryLimit or
// more output room returns an error instead of LZMA_OK.
std::optional<QByteArray> decodeXz(const QByteArray& in, qint64 maxOut)
{
    QByteArray out(maxOut, Qt::Uninitialized);
    uint64_t memoryLimit = xzMemoryLimit;
    size_t inPos = 0;
    size_t outPos = 0;
    const lzma_ret result = lzma_stream_buffer_decode(
        &memoryLimit, 0, nullptr, reinterpret_cast<const uint8_t*>(in.constData()), &inPos, size_t(in.size()),
        reinterpret_cast<uint8_t*>(out.data()), &outPos, size_t(maxOut));
    if (result != LZMA_OK)
        return std::nullopt;
    out.truncate(qsizetype(outPos));
    return out;
}

// Decompresses a whole zstd frame into maxOut bytes; a frame too large for the buffer or a corrupt
// one is reported through ZSTD_isError.
std::optional<QByteArray> decodeZstd(const QByteArray& in, qint64 maxOut)
{
    QByteArray out(maxOut, Qt::Uninitialized);
    const size_t produced = ZSTD_decompress(out.data(), size_t(maxOut), in.constData(), size_t(in.size()));
    if (ZSTD_isError(produced))
        return std::nullopt;
    out.truncate(qsizetype(produced));
    return out;
}

// A place in a metadata table: the block's position in the image and an offset
// into its decompressed bytes.
struct MetadataCursor
{
    // Position of the block's two-byte header, relative to the image start, since raw adds `base`.
    qint64 block = 0;
    // May equal the block's decompressed size, in which case metadata moves on to the next block.
    qint64 offset = 0;
};

struct SquashDirEntry
{
    QString name;
    // Packs the inode's metadata block start, relative to the inode table, above 16 bits and the
    // offset into that block in the low 16 bits, as inode() unpacks it.
    quint64 inodeRef = 0;
};

struct SquashInode
{
    // Only the fields for this type are filled; the rest keep their defaults.
    quint16 type = 0;
    // Folders.
    quint32 dirBlock = 0;
    quint32 dirOffset = 0;
    quint32 dirSize = 0;
    // Regular files; the block list follows the inode at `blockList`.
    quint64 blocksStart = 0;
    quint64 fileSize = 0;
    quint32 fragment = squashNoFragment;
    quint32 fragmentOffset = 0;
    // Cursor left just after the file inode's body, where the list of its data blocks' size words
    // begins.
    MetadataCursor blockList;
    // Links.
    QByteArray target;

    // Basic and extended inodes of one kind are treated alike; the extended ones only carry wider
    // fields.
    bool isDir() const { return type == squashBasicDir || type == squashExtDir; }
    bool isFile() const { return type == squashBasicFile || type == squashExtFile; }
    bool isLink() const { return type == squashBasicLink || type == squashExtLink; }
    // Where the folder's listing lies: two folders with the same place are one.
    std::pair<quint64, quint32> listingPlace() const { return {(quint64(dirBlock) << 16) | dirOffset, dirSize}; }
};

QStringList squashPathParts(const QString& path)
{
    // Empty parts are dropped, so "/a//b/" and "a/b" give the same parts. The list is reversed so
    // that takeLast yields the next component and a link's parts, appended, come out before what
    // remained: with ["c"] pending and target "x/y", pending becomes ["c", "y", "x"] and is walked
    // x, y, c.
    QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    std::reverse(parts.begin(), parts.end()); // taken from the back
    return parts;
}

} // namespace

struct SquashFs::Image
{
    // The device is not owned and must outlive the SquashFs; every read seeks it, so its position
    // is not kept.
    QIODevice* device = nullptr;
    // Offset of the image inside the device; every position below is relative to it.
    qint64 base = 0;
    qint64 size = 0; // bytes the image uses
    // A power of two from 4 KiB to 1 MiB, as open allows block logs 12 to 20.
    qint64 blockSize = 0;
    quint16 compressor = 0;
    // Zero when the fragment table lies outside the image, so fragmentBlock refuses every index.
    quint32 fragmentCount = 0;
    quint64 rootRef = 0;
    qint64 inodeTable = 0;
    qint64 dirTable = 0;
    qint64 fragmentTable = 0;

    struct MetadataBlock
    {
        QByteArray data;
        // Position just after this block's stored bytes, which is where the following block's
        // header starts.
        qint64 next = 0;
    };
    // Keyed by block position and never evicted; budgetLeft bounds its growth.
    mutable QHash<qint64, MetadataBlock> metadataCache;
    mutable qint64 budgetLeft = squashMetadataBudget;
    // Every listing is read once and kept, yet charged at each use, so a walk that
    // comes back to a folder again and again still ends.
    mutable QHash<std::pair<quint64, quint32>, QList<SquashDirEntry>> listings;
    mutable qint64 listingLeft = squashListingBudget;

    // The bounds test compares length with size - position rather than adding, so huge values
    // cannot overflow: with size 1000, position 990 and length 20 it sees 20 > 10 and refuses. A
    // short read also fails.
    std::optional<QByteArray> raw(qint64 position, qint64 length) const
    {
        if (position < 0 || length < 0 || position > size || length > size - position)
            return std::nullopt;
        if (!device->seek(base + position))
            return std::nullopt;
        QByteArray bytes = device->read(length);
        if (bytes.size() != length)
            return std::nullopt;
        return bytes;
    }

    // open accepts only these three compressors, so an Image it builds always takes one of these
    // branches.
    std::optional<QByteArray> decompress(const QByteArray& in, qint64 maxOut) const
    {
        switch (compressor) {
        case compressGzip:
            return inflateZlib(in, maxOut);
        case compressXz:
            return decodeXz(in, maxOut);
        case compressZstd:
            return decodeZstd(in, maxOut);
        }
        return std::nullopt;
    }

    // The returned pointer is used before the next call that may insert into the cache, since an
    // insert can move the stored entries.
    const MetadataBlock* metadataBlock(qint64 position) const
    {
        if (const auto known = metadataCache.constFind(position); known != metadataCache.constEnd())
            return &*known;
        const std::optional<QByteArray> header = raw(position, 2);
        if (!header)
            return nullptr;
        const quint16 word = squashLe16(*header, 0);
        // The low 15 bits give the stored length and bit 15 marks a block stored uncompressed:
        // 0x8010 is 16 raw bytes.
        const qint64 length = word & 0x7FFF;
        const std::optional<QByteArray> stored = raw(position + 2, length);
        if (!stored || length == 0 || length > squashMetadataBlock)
            return nullptr;
        const std::optional<QByteArray> data = (word & 0x8000) ? stored : decompress(*stored, squashMetadataBlock);
        if (!data || data->isEmpty())
            return nullptr;
        // Cached blocks cost nothing again; each new one costs at least squashBlockCharge. Once
        // the budget goes negative it is never refilled, so every block not yet cached fails from
        // then on.
        budgetLeft -= std::max<qint64>(data->size(), squashBlockCharge);
        if (budgetLeft < 0)
            return nullptr;
        return &*metadataCache.insert(position, {*data, position + 2 + length});
    }

    // Copies `length` bytes from the cursor and advances it, so successive calls read consecutive
    // fields. With an 8192-byte block, offset 8186 and length 16, it takes 6 bytes, moves to
    // {next, 0}, takes 10 and leaves the cursor at {next, 10}. A length of 0 returns an empty
    // array without touching the cache.
    std::optional<QByteArray> metadata(MetadataCursor& at, qint64 length) const
    {
        QByteArray out;
        while (out.size() < length) {
            const MetadataBlock* block = metadataBlock(at.block);
            if (!block || at.offset > block->data.size())
                return std::nullopt;
            if (at.offset == block->data.size()) {
                at = {block->next, 0};
                continue;
            }
            const qint64 take = std::min(length - out.size(), block->data.size() - at.offset);
            out.append(block->data.mid(at.offset, take));
            at.offset += take;
        }
        return out;
    }

    std::optional<SquashInode> inode(quint64 ref) const
    {
        // A reference of 0x20040 gives block inodeTable + 2 and offset 0x40.
        MetadataCursor at{inodeTable + qint64(ref >> 16), qint64(ref & 0xFFFF)};
        // The 16-byte header common to every inode type, with the type at byte 0; each type's body
        // is read from where the header ended.
        const std::optional<QByteArray> header = metadata(at, 16);
        if (!header)
            return std::nullopt;
        SquashInode node;
        node.type = squashLe16(*header, 0);
        switch (node.type) {
        case squashBasicDir:
            if (const auto body = metadata(at, 16)) {
                node.dirBlock = squashLe32(*body, 0);
                node.dirSize = squashLe16(*body, 8);
                node.dirOffset = squashLe16(*body, 10);
                return node;
            }
            return std::nullopt;
        case squashExtDir:
            if (const auto body = metadata(at, 24)) {
                node.dirSize = squashLe32(*body, 4);
                node.dirBlock = squashLe32(*body, 8);
                node.dirOffset = squashLe16(*body, 18);
                return node;
            }
            return std::nullopt;
        case squashBasicFile:
            if (const auto body = metadata(at, 16)) {
                node.blocksStart = squashLe32(*body, 0);
                node.fragment = squashLe32(*body, 4);
                node.fragmentOffset = squashLe32(*body, 8);
                node.fileSize = squashLe32(*body, 12);
                // The cursor now sits after the body, at the block size list that content() reads.
                node.blockList = at;
                return node;
            }
            return std::nullopt;
        case squashExtFile:
            if (const auto body = metadata(at, 40)) {
                node.blocksStart = squashLe64(*body, 0);
                node.fileSize = squashLe64(*body, 8);
                node.fragment = squashLe32(*body, 28);
                node.fragmentOffset = squashLe32(*body, 32);
                node.blockList = at;
                return node;
            }
            return std::nullopt;
        case squashBasicLink:
        case squashExtLink:
            // The target length sits at byte 4 of the body and is checked against
            // squashMaxLinkTarget before the target bytes are read.
            if (const auto body = metadata(at, 8); body && squashLe32(*body, 4) <= squashMaxLinkTarget) {
                if (const auto target = metadata(at, squashLe32(*body, 4))) {
                    node.target = *target;
                    return node;
                }
            }
            return std::nullopt;
        }
        // A device, pipe or socket fails isDir, isFile and isLink alike, so callers treat it as
        // neither a folder nor a file.
        return node; // a device, pipe or socket: nothing to read
    }

    // Each use is charged the listing's entry count, at least 1, even when the listing is already
    // cached. With the budget of 100000 and a folder of 20000 entries, the fifth use leaves 0 and
    // the sixth fails, cached or not.
    const QList<SquashDirEntry>* listing(const SquashInode& dir) const
    {
        if (!dir.isDir())
            return nullptr;
        auto known = listings.constFind(dir.listingPlace());
        if (known == listings.constEnd()) {
            std::optional<QList<SquashDirEntry>> read = entries(dir);
            if (!read)
                return nullptr;
            known = listings.insert(dir.listingPlace(), std::move(*read));
        }
        listingLeft -= std::max<qint64>(known->size(), 1);
        return listingLeft < 0 ? nullptr : &*known;
    }

    // The listing is a run of groups: a 12-byte header with the entry count minus one at byte 0
    // and the inode block start at byte 4, then that many 8-byte entries, each followed by its
    // name. `left` is checked before every read, so nothing past the stated size is read.
    std::optional<QList<SquashDirEntry>> entries(const SquashInode& dir) const
    {
        if (dir.dirSize < 3)
            return std::nullopt;
        // A dirSize of exactly 3 is an empty folder. One entry named "bin" takes 12 + 8 + 3 = 23
        // bytes, so dirSize 26.
        qint64 left = qint64(dir.dirSize) - 3; // the size counts three bytes more than the listing
        MetadataCursor at{dirTable + qint64(dir.dirBlock), qint64(dir.dirOffset)};
        QList<SquashDirEntry> found;
        while (left > 0) {
            const std::optional<QByteArray> header = left >= 12 ? metadata(at, 12) : std::nullopt;
            if (!header)
                return std::nullopt;
            left -= 12;
            const quint32 count = squashLe32(*header, 0) + 1;
            const quint64 start = squashLe32(*header, 4);
            // A group over 256 entries fails the whole listing.
            if (count > 256)
                return std::nullopt;
            for (quint32 i = 0; i < count; ++i) {
                const std::optional<QByteArray> entry = left >= 8 ? metadata(at, 8) : std::nullopt;
                if (!entry)
                    return std::nullopt;
                const qint64 nameLength = qint64(squashLe16(*entry, 6)) + 1;
                left -= 8;
                const std::optional<QByteArray> name =
                    nameLength <= squashMaxName && nameLength <= left ? metadata(at, nameLength) : std::nullopt;
                if (!name || found.size() >= squashMaxEntries)
                    return std::nullopt;
                left -= nameLength;
                // The entry's 16-bit offset at byte 0 joins the group's block start into a
                // reference in the form inode() expects.
                found.append({QString::fromUtf8(*name), (start << 16) | squashLe16(*entry, 0)});
            }
        }
        return found;
    }

    std::optional<SquashInode> child(const SquashInode& dir, const QString& name) const
    {
        const QList<SquashDirEntry>* listed = listing(dir);
        if (!listed)
            return std::nullopt;
        // The first exact name match wins; no case folding or normalisation is done.
        const auto found = std::find_if(listed->begin(), listed->end(), [&](const SquashDirEntry& e) { return e.name == name; });
        return found == listed->end() ? std::nullopt : inode(found->inodeRef);
    }

    // The inode at `path`, links followed inside the image: an absolute target is
    // taken from the image's root, and ".." never climbs above it. A folder met again
    // inside itself is a loop: the walk ends there.
    std::optional<SquashInode> resolve(const QString& path) const
    {
        // The walk keeps `trail`, the folders from the root down to the current one; an empty path
        // resolves to the root itself.
        std::optional<SquashInode> root = inode(rootRef);
        if (!root)
            return std::nullopt;
        QList<SquashInode> trail{*root};
        QStringList pending = squashPathParts(path);
        int links = 0;
        for (int steps = 0; !pending.isEmpty(); ++steps) {
            const QString name = pending.takeLast();
            // Every component taken counts, "." and ".." included, so a path or chain of links
            // that keeps growing still ends.
            if (steps > squashMaxSteps)
                return std::nullopt;
            if (name == u".")
                continue;
            if (name == u"..") {
                // ".." pops one folder but never the root.
                if (trail.size() > 1)
                    trail.removeLast();
                continue;
            }
            const std::optional<SquashInode> node = child(trail.last(), name);
            if (!node)
                return std::nullopt;
            if (!node->isLink()) {
                // A folder whose listing place is already on the trail would make the walk circle,
                // so the lookup fails instead.
                if (node->isDir() && std::any_of(trail.begin(), trail.end(), [&](const SquashInode& above) {
                        return above.isDir() && above.listingPlace() == node->listingPlace();
                    }))
                    return std::nullopt;
                // A file is appended too; a further component then fails, because listing()
                // refuses anything that is not a folder.
                trail.append(*node);
                continue;
            }
            const QString target = QString::fromUtf8(node->target);
            if (++links > squashMaxLinks || target.isEmpty())
                return std::nullopt;
            // An absolute target restarts from the root; a relative one resolves from the folder
            // holding the link, which was never appended.
            if (target.startsWith(u'/'))
                trail.resize(1);
            pending.append(squashPathParts(target));
        }
        return trail.last();
    }

    // The data block with `word` as its size field, at `position`.
    std::optional<QByteArray> dataBlock(qint64 position, quint32 word) const
    {
        const qint64 stored = word & (squashUncompressed - 1);
        if (stored > blockSize)
            return std::nullopt;
        const std::optional<QByteArray> bytes = raw(position, stored);
        if (!bytes || (word & squashUncompressed))
            return bytes;
        return decompress(*bytes, blockSize);
    }

    // The fragment table holds 8-byte pointers, each to metadata holding 512 entries of 16 bytes.
    // Index 1000 reads the pointer at fragmentTable + 8 and the entry at offset 488 × 16 = 7808;
    // the entry gives the block's start at byte 0 and its size word at byte 8.
    std::optional<QByteArray> fragmentBlock(quint32 index) const
    {
        if (index >= fragmentCount)
            return std::nullopt;
        const std::optional<QByteArray> pointer = raw(fragmentTable + qint64(index / 512) * 8, 8);
        if (!pointer || squashLe64(*pointer, 0) > quint64(size))
            return std::nullopt;
        MetadataCursor at{qint64(squashLe64(*pointer, 0)), qint64(index % 512) * 16};
        const std::optional<QByteArray> entry = metadata(at, 16);
        if (!entry || squashLe64(*entry, 0) > quint64(size))
            return std::nullopt;
        return dataBlock(qint64(squashLe64(*entry, 0)), squashLe32(*entry, 8));
    }

    // With blockSize 131072 and fileSize 300000 with a tail, two full blocks (262144 bytes) come
    // from data blocks and the remaining 37856 from the fragment; without a tail it is three
    // blocks, the last expected at 37856 bytes.
    std::optional<QByteArray> content(const SquashInode& file, qint64 maxBytes) const
    {
        // Size is checked against maxBytes before anything is read, which also bounds the size
        // list read below.
        if (file.fileSize > quint64(maxBytes) || file.blocksStart > quint64(size))
            return std::nullopt;
        const qint64 fileSize = qint64(file.fileSize);
        const bool hasTail = file.fragment != squashNoFragment;
        const qint64 blocks = hasTail ? fileSize / blockSize : (fileSize + blockSize - 1) / blockSize;
        MetadataCursor at = file.blockList;
        const std::optional<QByteArray> sizes = metadata(at, blocks * 4);
        if (!sizes)
            return std::nullopt;
        QByteArray out;
        qint64 position = qint64(file.blocksStart);
        for (qint64 i = 0; i < blocks; ++i) {
            const quint32 word = squashLe32(*sizes, i * 4);
            const qint64 expected = std::min(blockSize, fileSize - out.size());
            // A sparse block is filled with zeros and occupies no stored bytes, so `position` does
            // not advance.
            if ((word & (squashUncompressed - 1)) == 0) { // a sparse block
                out.append(QByteArray(expected, '\0'));
                continue;
            }
            const std::optional<QByteArray> block = dataBlock(position, word);
            // Each block must come out at exactly its expected size; any other length fails the
            // whole file.
            if (!block || block->size() != expected)
                return std::nullopt;
            out.append(*block);
            position += word & (squashUncompressed - 1);
        }
        // A file whose size is a whole number of blocks reads no fragment, even when it names one.
        if (hasTail && out.size() < fileSize) {
            const qint64 tail = fileSize - out.size();
            const std::optional<QByteArray> fragment = fragmentBlock(file.fragment);
            // The tail must fit inside the fragment block from fragmentOffset on.
            if (!fragment || qint64(file.fragmentOffset) > fragment->size() - tail)
                return std::nullopt;
            out.append(fragment->mid(file.fragmentOffset, tail));
        }
        return out;
    }
};

std::optional<SquashFs> SquashFs::open(QIODevice& device, qint64 offset)
{
    // Failing superblock checks leave the device wherever the failed seek or read put it.
    if (offset < 0 || !device.isOpen() || offset > device.size() || !device.seek(offset))
        return std::nullopt;
    const QByteArray super = device.read(squashSuperblockSize);
    if (super.size() != squashSuperblockSize || squashLe32(super, 0) != squashMagic || squashLe16(super, 28) != 4
        || squashLe16(super, 30) != 0)
        return std::nullopt;
    const quint16 blockLog = squashLe16(super, 22);
    const quint16 compressor = squashLe16(super, 20);
    const quint64 used = squashLe64(super, 40);
    const quint64 inodeTable = squashLe64(super, 64);
    const quint64 dirTable = squashLe64(super, 72);
    // The 32-bit field at byte 12 must equal 1 << blockLog (with log 17, 131072). The tables must
    // come in order inside the used size, and the root reference's block part must point inside
    // the inode table.
    if (blockLog < 12 || blockLog > 20 || squashLe32(super, 12) != (1u << blockLog)
        || (compressor != compressGzip && compressor != compressXz && compressor != compressZstd)
        || used > quint64(device.size() - offset) || inodeTable >= dirTable || dirTable >= used
        || (squashLe64(super, 32) >> 16) >= dirTable - inodeTable)
        return std::nullopt;

    auto image = std::make_unique<Image>();
    image->device = &device;
    image->base = offset;
    image->size = qint64(used);
    image->blockSize = qint64(1) << blockLog;
    image->compressor = compressor;
    image->fragmentCount = squashLe32(super, 16);
    image->rootRef = squashLe64(super, 32);
    image->inodeTable = qint64(inodeTable);
    image->dirTable = qint64(dirTable);
    const quint64 fragmentTable = squashLe64(super, 80);
    // A fragment table outside the used bytes is treated as absent rather than failing the open.
    image->fragmentTable = fragmentTable < used ? qint64(fragmentTable) : 0;
    if (fragmentTable >= used)
        image->fragmentCount = 0;
    return SquashFs(std::move(image));
}

SquashFs::SquashFs(std::unique_ptr<Image> image)
    : m_image(std::move(image))
{
}

// Defaulted here, where Image is complete, because the unique_ptr's destructor needs its full
// type.
SquashFs::SquashFs(SquashFs&&) noexcept = default;
SquashFs& SquashFs::operator=(SquashFs&&) noexcept = default;
SquashFs::~SquashFs() = default;

// Names come in the listing's stored order; each call charges the listing budget again.
std::optional<QStringList> SquashFs::rootNames() const
{
    const std::optional<SquashInode> root = m_image->inode(m_image->rootRef);
    const QList<SquashDirEntry>* listed = root ? m_image->listing(*root) : nullptr;
    if (!listed)
        return std::nullopt;
    QStringList names;
    for (const SquashDirEntry& entry : *listed)
        names.append(entry.name);
    return names;
}

// Links along the path and at its end are followed; a folder, device or link that resolves to
// nothing gives no content.
std::optional<QByteArray> SquashFs::readFile(const QString& path, qint64 maxBytes) const
{
    const std::optional<SquashInode> node = m_image->resolve(path);
    if (!node || !node->isFile())
        return std::nullopt;
    return m_image->content(*node, maxBytes);
}

/*
 * Reads files out of a SquashFS version 4 image held at an offset in a QIODevice, without mounting
 * it. open checks the superblock and records where the tables lie. An Image then serves every
 * lookup: it reads metadata blocks through a cache that charges each decompressed block against a
 * fixed budget, and decodes inodes and folder listings from them. Paths are walked component by
 * component, with links followed inside the image. A file's content is put together from full data
 * blocks, found through the inode's block list, plus an optional tail taken from a fragment block.
 * Counts, lengths and offsets read from the image are checked against fixed limits or the image's
 * size.
 */
#include "platform/SquashFs.h"

#include <QList>

#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>

namespace {

constexpr quint32 squashMagic = 0x73717368;
constexpr qint64 superblockSize = 96;
constexpr qint64 metadataBlockSize = 8192;
constexpr qint64 metadataBudget = 8 << 20; // decompressed metadata bytes per reader
// A block of 100 bytes still costs 512, so the 8 MB budget covers at most 16384 blocks however
// small they are.
constexpr qint64 metadataBlockCharge = 512; // the least a block costs, so tiny blocks cannot pile up
constexpr int maxEntries = 20000;          // entries read from one folder
constexpr int maxNameLength = 256;
constexpr int maxLinks = 16;
constexpr int maxSteps = 256;              // path components walked, links' included
constexpr quint32 maxLinkTarget = 4096;
constexpr quint32 noFragment = 0xFFFFFFFF;
// Set in a data block's size word when the block is stored as is; the low 24 bits hold its stored
// length.
constexpr quint32 uncompressedData = 1u << 24;
// Caps the working memory the xz decoder may use for one block; a stream that needs more fails.
constexpr uint64_t xzMemoryLimit = 64 << 20;

enum Compressor : quint16 { gzip = 1, xz = 4, zstd = 6 };
enum InodeType : quint16 { basicDir = 1, basicFile = 2, basicLink = 3, extDir = 8, extFile = 9, extLink = 10 };

// Little-endian read of `width` bytes from `at`, built from the last byte down; the caller must
// make sure at + width is within `bytes`.
quint64 le(const QByteArray& bytes, qsizetype at, int width)
{
    quint64 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

quint16 le16(const QByteArray& bytes, qsizetype at) { return quint16(le(bytes, at, 2)); }
quint32 le32(const QByteArray& bytes, qsizetype at) { return quint32(le(bytes, at, 4)); }
quint64 le64(const QByteArray& bytes, qsizetype at) { return le(bytes, at, 8); }

// Each decoder works on the whole input in one call, into a buffer of maxOut bytes, and fails
// unless the stream ends within it, so no block can decompress to more than maxOut.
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
struct Cursor
{
    // The image-relative position of a metadata block's 2-byte header, not an index.
    qint64 block = 0;
    qint64 offset = 0;
};

struct DirEntry
{
    QString name;
    // Inode reference: the upper bits hold the metadata block's offset from the inode table, and
    // the low 16 bits the offset inside its decompressed bytes.
    quint64 inodeRef = 0;
};

struct Inode
{
    quint16 type = 0;
    // Folders.
    quint32 dirBlock = 0;
    quint32 dirOffset = 0;
    quint32 dirSize = 0;
    // Regular files; the block list follows the inode at `blockList`.
    quint64 blocksStart = 0;
    quint64 fileSize = 0;
    quint32 fragment = noFragment;
    quint32 fragmentOffset = 0;
    // Where the file's 32-bit block sizes start, right after the inode's fixed fields; content
    // reads them from here.
    Cursor blockList;
    // Links.
    QByteArray target;

    bool isDir() const { return type == basicDir || type == extDir; }
    bool isFile() const { return type == basicFile || type == extFile; }
    bool isLink() const { return type == basicLink || type == extLink; }
};

QStringList components(const QString& path)
{
    QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    // Reversed so that resolve can takeLast the next component, and can append a link target's
    // components to be walked before the rest.
    std::reverse(parts.begin(), parts.end()); // taken from the back
    return parts;
}

} // namespace

// The superblock's values plus the metadata cache; positions are relative to `base`, and `size`
// bounds each raw read.
struct SquashFs::Image
{
    QIODevice* device = nullptr;
    qint64 base = 0;
    qint64 size = 0; // bytes the image uses
    qint64 blockSize = 0;
    quint16 compressor = 0;
    quint32 fragmentCount = 0;
    quint64 rootRef = 0;
    qint64 inodeTable = 0;
    qint64 dirTable = 0;
    qint64 fragmentTable = 0;

    struct MetadataBlock
    {
        QByteArray data;
        qint64 next = 0;
    };
    // Mutable so that the const lookups can cache. Keyed by a block's position, it holds the
    // block's decompressed bytes and where the next block starts.
    mutable QHash<qint64, MetadataBlock> metadataCache;
    mutable qint64 budgetLeft = metadataBudget;

    std::optional<QByteArray> raw(qint64 position, qint64 length) const
    {
        // Rejects any range outside [0, size] without computing position + length, which could
        // overflow: with size 100, position 90 and length 20, the read fails because 20 > 10.
        if (position < 0 || length < 0 || position > size || length > size - position)
            return std::nullopt;
        if (!device->seek(base + position))
            return std::nullopt;
        QByteArray bytes = device->read(length);
        if (bytes.size() != length)
            return std::nullopt;
        return bytes;
    }

    // Uses the compressor the superblock named; open accepts only these three.
    std::optional<QByteArray> decompress(const QByteArray& in, qint64 maxOut) const
    {
        switch (compressor) {
        case gzip:
            return inflateZlib(in, maxOut);
        case xz:
            return decodeXz(in, maxOut);
        case zstd:
            return decodeZstd(in, maxOut);
        }
        return std::nullopt;
    }

    const MetadataBlock* metadataBlock(qint64 position) const
    {
        if (const auto known = metadataCache.constFind(position); known != metadataCache.constEnd())
            return &*known;
        // A metadata block is a 2-byte little-endian header followed by its bytes: the low 15 bits
        // give the stored length, and the top bit set means those bytes are uncompressed.
        const std::optional<QByteArray> header = raw(position, 2);
        if (!header)
            return nullptr;
        const quint16 word = le16(*header, 0);
        const qint64 length = word & 0x7FFF;
        const std::optional<QByteArray> stored = raw(position + 2, length);
        // A stored length of zero or over 8192 bytes is refused, and decompression also stops at
        // 8192 bytes.
        if (!stored || length == 0 || length > metadataBlockSize)
            return nullptr;
        const std::optional<QByteArray> data = (word & 0x8000) ? stored : decompress(*stored, metadataBlockSize);
        if (!data || data->isEmpty())
            return nullptr;
        // Each new block costs at least 512 bytes of the budget. Once the budget is spent, each
        // uncached block fails, while blocks already cached are still served.
        budgetLeft -= std::max<qint64>(data->size(), metadataBlockCharge);
        if (budgetLeft < 0)
            return nullptr;
        return &*metadataCache.insert(position, {*data, position + 2 + length});
    }

    // Copies `length` bytes from `at`, crossing into the following blocks as needed, and leaves
    // `at` just after them so consecutive calls read consecutive fields. For example, at offset
    // 8190 of an 8192-byte block, a length of 16 takes 2 bytes here and then 14 from the next
    // block's offset 0.
    std::optional<QByteArray> metadata(Cursor& at, qint64 length) const
    {
        QByteArray out;
        while (out.size() < length) {
            const MetadataBlock* block = metadataBlock(at.block);
            // An offset past the block's end fails, while one exactly at the end, as a previous
            // read leaves it, moves on to the next block before copying.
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

    std::optional<Inode> inode(quint64 ref) const
    {
        Cursor at{inodeTable + qint64(ref >> 16), qint64(ref & 0xFFFF)};
        // The 16-byte header shared by all inode types; only its type is used, and the cursor is
        // left at the type's own fields.
        const std::optional<QByteArray> header = metadata(at, 16);
        if (!header)
            return std::nullopt;
        Inode node;
        node.type = le16(*header, 0);
        // Each branch reads only the fields it needs, at offsets within that type's body: for a
        // basic folder, the listing's block at 0, its size at 8 and its offset in that block at
        // 10.
        switch (node.type) {
        case basicDir:
            if (const auto body = metadata(at, 16)) {
                node.dirBlock = le32(*body, 0);
                node.dirSize = le16(*body, 8);
                node.dirOffset = le16(*body, 10);
                return node;
            }
            return std::nullopt;
        case extDir:
            if (const auto body = metadata(at, 24)) {
                node.dirSize = le32(*body, 4);
                node.dirBlock = le32(*body, 8);
                node.dirOffset = le16(*body, 18);
                return node;
            }
            return std::nullopt;
        case basicFile:
            if (const auto body = metadata(at, 16)) {
                node.blocksStart = le32(*body, 0);
                node.fragment = le32(*body, 4);
                node.fragmentOffset = le32(*body, 8);
                node.fileSize = le32(*body, 12);
                // The cursor now sits past the fixed fields, at the list of block sizes.
                node.blockList = at;
                return node;
            }
            return std::nullopt;
        case extFile:
            if (const auto body = metadata(at, 40)) {
                node.blocksStart = le64(*body, 0);
                node.fileSize = le64(*body, 8);
                node.fragment = le32(*body, 28);
                node.fragmentOffset = le32(*body, 32);
                node.blockList = at;
                return node;
            }
            return std::nullopt;
        case basicLink:
        case extLink:
            // A link's body holds the target length at byte 4; a length over 4096 is refused
            // before the target is read.
            if (const auto body = metadata(at, 8); body && le32(*body, 4) <= maxLinkTarget) {
                if (const auto target = metadata(at, le32(*body, 4))) {
                    node.target = *target;
                    return node;
                }
            }
            return std::nullopt;
        }
        return node; // a device, pipe or socket: nothing to read
    }

    std::optional<QList<DirEntry>> entries(const Inode& dir) const
    {
        // Sizes under 3 are refused; exactly 3 is an empty folder, so the loop never runs and the
        // list is empty.
        if (dir.dirSize < 3)
            return std::nullopt;
        qint64 left = qint64(dir.dirSize) - 3; // the size counts three bytes more than the listing
        Cursor at{dirTable + qint64(dir.dirBlock), qint64(dir.dirOffset)};
        QList<DirEntry> found;
        while (left > 0) {
            const std::optional<QByteArray> header = left >= 12 ? metadata(at, 12) : std::nullopt;
            if (!header)
                return std::nullopt;
            left -= 12;
            // A listing is a run of headers. Each gives a count stored minus one and the inode
            // block its entries share, followed by that many 8-byte entries, each with a name
            // whose length is stored minus one.
            const quint32 count = le32(*header, 0) + 1;
            const quint64 start = le32(*header, 4);
            if (count > 256)
                return std::nullopt;
            for (quint32 i = 0; i < count; ++i) {
                const std::optional<QByteArray> entry = left >= 8 ? metadata(at, 8) : std::nullopt;
                if (!entry)
                    return std::nullopt;
                // A stored name length of 0 means a 1-byte name. A name over 256 bytes, or longer
                // than what the listing has left, is refused.
                const qint64 nameLength = qint64(le16(*entry, 6)) + 1;
                left -= 8;
                const std::optional<QByteArray> name =
                    nameLength <= maxNameLength && nameLength <= left ? metadata(at, nameLength) : std::nullopt;
                // A folder is capped at 20000 entries, counting those already found.
                if (!name || found.size() >= maxEntries)
                    return std::nullopt;
                left -= nameLength;
                // The inode reference joins the header's block, shifted up 16 bits, with the
                // entry's 16-bit offset, the same form inode() takes.
                found.append({QString::fromUtf8(*name), (start << 16) | le16(*entry, 0)});
            }
        }
        return found;
    }

    std::optional<Inode> child(const Inode& dir, const QString& name) const
    {
        // A node that is not a folder has no children, so looking inside a file fails.
        const std::optional<QList<DirEntry>> listed = dir.isDir() ? entries(dir) : std::nullopt;
        if (!listed)
            return std::nullopt;
        const auto found = std::find_if(listed->begin(), listed->end(), [&](const DirEntry& e) { return e.name == name; });
        return found == listed->end() ? std::nullopt : inode(found->inodeRef);
    }

    // The inode at `path`, links followed inside the image: an absolute target is
    // taken from the image's root, and ".." never climbs above it.
    std::optional<Inode> resolve(const QString& path) const
    {
        std::optional<Inode> root = inode(rootRef);
        if (!root)
            return std::nullopt;
        // trail holds the folders walked so far, root first. ".." pops one unless only the root is
        // left, and the last element is the answer.
        QList<Inode> trail{*root};
        QStringList pending = components(path);
        int links = 0;
        for (int steps = 0; !pending.isEmpty(); ++steps) {
            const QString name = pending.takeLast();
            // steps counts every component taken, including dots and the components of link
            // targets, so a link loop or a long path stops past maxSteps.
            if (steps > maxSteps)
                return std::nullopt;
            if (name == u".")
                continue;
            if (name == u"..") {
                if (trail.size() > 1)
                    trail.removeLast();
                continue;
            }
            const std::optional<Inode> node = child(trail.last(), name);
            if (!node)
                return std::nullopt;
            if (!node->isLink()) {
                trail.append(*node);
                continue;
            }
            const QString target = QString::fromUtf8(node->target);
            // Each link followed counts against maxLinks, and an empty target fails.
            if (++links > maxLinks || target.isEmpty())
                return std::nullopt;
            // An absolute target restarts from the image's root, never from the host's.
            if (target.startsWith(u'/'))
                trail.resize(1);
            // The target's components are walked next, before the rest of the path; a relative
            // target starts from the link's folder, which is still trail's last element.
            pending.append(components(target));
        }
        // The final node may be of any type; the caller checks it.
        return trail.last();
    }

    // The data block with `word` as its size field, at `position`.
    std::optional<QByteArray> dataBlock(qint64 position, quint32 word) const
    {
        // The low 24 bits give the stored length. One above the block size is refused, and a
        // compressed block may not inflate past the block size either.
        const qint64 stored = word & (uncompressedData - 1);
        if (stored > blockSize)
            return std::nullopt;
        const std::optional<QByteArray> bytes = raw(position, stored);
        if (!bytes || (word & uncompressedData))
            return bytes;
        return decompress(*bytes, blockSize);
    }

    std::optional<QByteArray> fragmentBlock(quint32 index) const
    {
        if (index >= fragmentCount)
            return std::nullopt;
        // The fragment index is a list of 64-bit pointers to metadata blocks, each block holding
        // 512 entries of 16 bytes. Entry 1000 lies in the block named by pointer 1, at offset 488
        // * 16 = 7808.
        const std::optional<QByteArray> pointer = raw(fragmentTable + qint64(index / 512) * 8, 8);
        if (!pointer || le64(*pointer, 0) > quint64(size))
            return std::nullopt;
        Cursor at{qint64(le64(*pointer, 0)), qint64(index % 512) * 16};
        const std::optional<QByteArray> entry = metadata(at, 16);
        if (!entry || le64(*entry, 0) > quint64(size))
            return std::nullopt;
        // Each entry gives the fragment's start and its size word, and the fragment is then
        // decoded like any data block.
        return dataBlock(qint64(le64(*entry, 0)), le32(*entry, 8));
    }

    std::optional<QByteArray> content(const Inode& file, qint64 maxBytes) const
    {
        // A file larger than maxBytes is refused before any of its data is read.
        if (file.fileSize > quint64(maxBytes) || file.blocksStart > quint64(size))
            return std::nullopt;
        const qint64 fileSize = qint64(file.fileSize);
        const bool hasTail = file.fragment != noFragment;
        // Only full blocks when the tail sits in a fragment; without a fragment, the last block
        // may be partial. With a block size of 4096 and a file of 10000 bytes, that gives 2 blocks
        // plus a 1808-byte tail, or 3 blocks when there is no fragment.
        const qint64 blocks = hasTail ? fileSize / blockSize : (fileSize + blockSize - 1) / blockSize;
        Cursor at = file.blockList;
        const std::optional<QByteArray> sizes = metadata(at, blocks * 4);
        if (!sizes)
            return std::nullopt;
        QByteArray out;
        qint64 position = qint64(file.blocksStart);
        for (qint64 i = 0; i < blocks; ++i) {
            const quint32 word = le32(*sizes, i * 4);
            // Each block must decode to exactly the bytes still expected, capped at one block
            // size.
            const qint64 expected = std::min(blockSize, fileSize - out.size());
            // A size word with zero length marks a sparse block: zeros are added and no bytes of
            // the image are consumed.
            if ((word & (uncompressedData - 1)) == 0) { // a sparse block
                out.append(QByteArray(expected, '\0'));
                continue;
            }
            const std::optional<QByteArray> block = dataBlock(position, word);
            if (!block || block->size() != expected)
                return std::nullopt;
            out.append(*block);
            // Blocks lie back to back from blocksStart, so the next one starts after this one's
            // stored length.
            position += word & (uncompressedData - 1);
        }
        if (hasTail && out.size() < fileSize) {
            const qint64 tail = fileSize - out.size();
            const std::optional<QByteArray> fragment = fragmentBlock(file.fragment);
            // The tail must lie wholly inside the fragment block: its offset plus the tail's
            // length must not exceed the block's decoded size.
            if (!fragment || qint64(file.fragmentOffset) > fragment->size() - tail)
                return std::nullopt;
            out.append(fragment->mid(file.fragmentOffset, tail));
        }
        return out;
    }
};

std::optional<SquashFs> SquashFs::open(QIODevice& device, qint64 offset)
{
    if (offset < 0 || !device.isOpen() || offset > device.size() || !device.seek(offset))
        return std::nullopt;
    const QByteArray super = device.read(superblockSize);
    // Only an image with the expected magic and version 4.0 is accepted.
    if (super.size() != superblockSize || le32(super, 0) != squashMagic || le16(super, 28) != 4
        || le16(super, 30) != 0)
        return std::nullopt;
    const quint16 blockLog = le16(super, 22);
    const quint16 compressor = le16(super, 20);
    const quint64 used = le64(super, 40);
    const quint64 inodeTable = le64(super, 64);
    const quint64 dirTable = le64(super, 72);
    // The block size must be a power of two from 4 KB to 1 MB and must agree with its log. The
    // tables must lie in order inside the used bytes, and those bytes must fit in the device after
    // `offset`. The root's block must lie inside the inode table.
    if (blockLog < 12 || blockLog > 20 || le32(super, 12) != (1u << blockLog)
        || (compressor != gzip && compressor != xz && compressor != zstd)
        || used > quint64(device.size() - offset) || inodeTable >= dirTable || dirTable >= used
        || (le64(super, 32) >> 16) >= dirTable - inodeTable)
        return std::nullopt;

    auto image = std::make_unique<Image>();
    image->device = &device;
    image->base = offset;
    image->size = qint64(used);
    image->blockSize = qint64(1) << blockLog;
    image->compressor = compressor;
    image->fragmentCount = le32(super, 16);
    image->rootRef = le64(super, 32);
    image->inodeTable = qint64(inodeTable);
    image->dirTable = qint64(dirTable);
    const quint64 fragmentTable = le64(super, 80);
    // A fragment table at or beyond the used bytes means there are no fragments; the count is
    // zeroed, so fragmentBlock refuses every index.
    image->fragmentTable = fragmentTable < used ? qint64(fragmentTable) : 0;
    if (fragmentTable >= used)
        image->fragmentCount = 0;
    return SquashFs(std::move(image));
}

// The image keeps a pointer to the device, so the device must stay open and outlive this SquashFs
// and anything moved from it.
SquashFs::SquashFs(std::unique_ptr<Image> image)
    : m_image(std::move(image))
{
}

// Defined here, where Image is complete, as unique_ptr needs the full type to delete it.
SquashFs::SquashFs(SquashFs&&) noexcept = default;
SquashFs& SquashFs::operator=(SquashFs&&) noexcept = default;
SquashFs::~SquashFs() = default;

std::optional<QStringList> SquashFs::rootNames() const
{
    // Gives the names only, in listing order; nothing when the root is not a folder or its listing
    // fails.
    const std::optional<Inode> root = m_image->inode(m_image->rootRef);
    const std::optional<QList<DirEntry>> listed = root && root->isDir() ? m_image->entries(*root) : std::nullopt;
    if (!listed)
        return std::nullopt;
    QStringList names;
    for (const DirEntry& entry : *listed)
        names.append(entry.name);
    return names;
}

std::optional<QByteArray> SquashFs::readFile(const QString& path, qint64 maxBytes) const
{
    // Links along the path and at its end are followed; anything but a regular file at the end
    // gives nothing.
    const std::optional<Inode> node = m_image->resolve(path);
    if (!node || !node->isFile())
        return std::nullopt;
    return m_image->content(*node, maxBytes);
}

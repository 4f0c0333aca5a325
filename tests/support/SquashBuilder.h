/*
 * Lays out a squashfs 4.0 image by hand from a list of inodes. `build` runs in a fixed order: it
 * places the file data and the one fragment block, and sums inode sizes into stream positions. It
 * then writes folder listings that refer to those positions and the inode records that refer back
 * to the listings. Last it packs both streams into uncompressed metadata blocks, adds the fragment
 * table, and writes the 96-byte superblock over a placeholder. Callers add inodes with `file`,
 * `link` or `dir`, link them with `enter`, and may set the public override fields before calling
 * `build`.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <optional>

// A squashfs 4.0 image built field by field, with every metadata block stored
// uncompressed and every data block stored raw, so that a test, a fuzz target or a
// bench can write any structure it wants, sound or hostile: folders whose entries
// point back at themselves, files whose tails lie in a fragment, links, and table
// positions or inode references of its own choosing.
class SquashBuilder
{
public:
    // Mapped to on-disk type codes by typeOf (1, 2, 3, 6) and to the basic or extended inode type
    // in build.
    enum class Kind { dir, file, link, fifo };

    struct Entry
    {
        QString name;
        // Taken modulo the inode count in build, so a number at or past the end wraps round to an
        // existing inode.
        int inode = 0;   // index into `inodes`
        // Added to the low 16 bits of the stored offset and truncated to 16 bits, so the entry can
        // point inside or past any inode of its block.
        int offsetDelta = 0; // added to the entry's inode offset (to point anywhere)
    };

    struct Inode
    {
        Kind kind = Kind::dir;
        bool extended = false;   // the extended folder or file form (a listing past 64 KiB needs it)
        QList<Entry> entries;    // folders, in listing order
        QByteArray content;      // files
        bool tailInFragment = false; // files: the last partial block in fragment 0
        QByteArray target;       // links
    };

    // The superblock's root reference defaults to the position of index 0.
    QList<Inode> inodes{Inode{}}; // inode 0 is the root folder
    // Block size is 1 << blockLog, so 12 gives 4096-byte data blocks.
    int blockLog = 12;
    quint16 compressor = 1; // gzip, though nothing here is compressed
    // Overrides applied to the finished superblock: the root reference and the table
    // positions, when set.
    std::optional<quint64> rootRef;
    // Each set value replaces the computed table position in the superblock.
    std::optional<quint64> inodeTableAt;
    std::optional<quint64> dirTableAt;
    std::optional<quint64> fragmentTableAt;
    // When unset, the count is 1 if any tail went into the fragment and 0 otherwise.
    std::optional<quint32> fragmentCount;

    // Returns the new inode's index, which callers pass to enter.
    int add(Inode inode)
    {
        inodes.append(std::move(inode));
        return int(inodes.size()) - 1;
    }
    int dir() { return add(Inode{}); }
    int file(const QByteArray& content, bool tailInFragment = false)
    {
        Inode node;
        node.kind = Kind::file;
        node.content = content;
        node.tailInFragment = tailInFragment;
        return add(node);
    }
    int link(const QByteArray& target)
    {
        Inode node;
        node.kind = Kind::link;
        node.target = target;
        return add(node);
    }
    // Appends with offsetDelta 0; duplicate names and repeated inodes are kept as given.
    void enter(int folder, const QString& name, int inode) { inodes[folder].entries.append({name, inode, 0}); }

    QByteArray build() const
    {
        const qint64 blockSize = qint64(1) << blockLog;
        QByteArray data;      // data blocks, after the superblock
        QByteArray fragment;  // the one fragment block
        QList<quint64> blocksStart(inodes.size());
        QList<QList<quint32>> blockWords(inodes.size());
        QList<quint32> fragmentOffsets(inodes.size());
        QList<bool> fragmented(inodes.size());
        for (qsizetype i = 0; i < inodes.size(); ++i) {
            const Inode& node = inodes[i];
            if (node.kind != Kind::file)
                continue;
            // Absolute image position: the 96 superblock bytes plus the data placed so far.
            blocksStart[i] = quint64(96 + data.size());
            // Tails share the one fragment block while they fit in it.
            fragmented[i] = node.tailInFragment && node.content.size() % blockSize != 0
                            && fragment.size() + node.content.size() % blockSize <= blockSize;
            // Worked example with blockSize 4096: 5000 bytes in a fragment give 1 whole block plus
            // a 904-byte tail, and 904 bytes fit while the fragment holds at most 3192. Without
            // the fragment the file takes ceil(5000/4096) = 2 blocks, the second holding 904
            // bytes.
            const qint64 whole = fragmented[i] ? node.content.size() / blockSize
                                               : (node.content.size() + blockSize - 1) / blockSize;
            for (qint64 b = 0; b < whole; ++b) {
                const QByteArray block = node.content.mid(b * blockSize, blockSize);
                data.append(block);
                // Bit 24 marks the block as stored uncompressed, and the low bits hold its real
                // length, which may be short for a last block.
                blockWords[i].append(quint32(block.size()) | (1u << 24));
            }
            if (fragmented[i]) {
                fragmentOffsets[i] = quint32(fragment.size());
                fragment.append(node.content.mid(whole * blockSize));
            }
        }
        // The fragment block sits right after all data blocks; it is written with size 0 when no
        // tail went in.
        const quint64 fragmentAt = quint64(96 + data.size());
        data.append(fragment);

        // Inode positions in the inode stream, from their sizes.
        QList<qint64> inodeAt(inodes.size());
        // Offsets in the uncompressed inode stream; inodeSize must match the bytes the switch
        // below writes, or every later reference points at the wrong inode.
        qint64 inodeStream = 0;
        for (qsizetype i = 0; i < inodes.size(); ++i) {
            inodeAt[i] = inodeStream;
            inodeStream += inodeSize(inodes[i], blockWords[i].size());
        }
        // An inode reference is the table position of its metadata block shifted left 16, or'd
        // with the offset inside the block. For example, stream byte 9000 lies in block 1 at
        // offset 808, giving (8194 << 16) | 808.
        const auto refOf = [&](qint64 at) { return (quint64(blockOf(at)) << 16) | quint64(at % metaBlock); };

        // The folder listings.
        QByteArray dirs;
        QList<qint64> dirAt(inodes.size());
        QList<qint64> dirSize(inodes.size());
        for (qsizetype i = 0; i < inodes.size(); ++i) {
            dirAt[i] = dirs.size();
            const QList<Entry>& entries = inodes[i].entries;
            // Each header covers entries whose inodes start in the same metadata block.
            const auto startOf = [&](qsizetype e) { return blockOf(inodeAt[entries[e].inode % inodes.size()]); };
            // Each run holds at most 256 entries. Its header stores count minus 1, the shared
            // start block and base inode number 1. Each entry then stores the offset, an
            // inode-number delta of 0, the type, the name length minus 1 and the name.
            for (qsizetype first = 0, count = 0; first < entries.size(); first += count) {
                const qint64 start = startOf(first);
                count = 1;
                while (count < 256 && first + count < entries.size() && startOf(first + count) == start)
                    ++count;
                put(dirs, quint32(count - 1), 4);
                put(dirs, quint32(start), 4);
                put(dirs, quint32(1), 4);
                for (qsizetype e = first; e < first + count; ++e) {
                    const qint64 target = inodeAt[entries[e].inode % inodes.size()];
                    const QByteArray name = entries[e].name.toUtf8();
                    put(dirs, quint16(target % metaBlock + entries[e].offsetDelta), 2);
                    put(dirs, quint16(0), 2);
                    put(dirs, quint16(typeOf(inodes[entries[e].inode % inodes.size()].kind)), 2);
                    put(dirs, quint16(std::max<qsizetype>(name.size(), 1) - 1), 2);
                    // An empty name is written as "?" with a stored length of 0, since a name of
                    // length 0 cannot be stored.
                    dirs.append(name.isEmpty() ? QByteArray("?") : name);
                }
            }
            // The size stored for a folder is its listing's bytes plus 3; an empty folder gets 3.
            dirSize[i] = dirs.size() - dirAt[i] + 3;
        }

        QByteArray inodeBytes;
        for (qsizetype i = 0; i < inodes.size(); ++i) {
            const Inode& node = inodes[i];
            switch (node.kind) {
            case Kind::dir:
                // Types 1 and 8 for a folder. The basic form stores the size in 16 bits, so only
                // the extended form holds a listing past 65535 bytes.
                header(inodeBytes, node.extended ? 8 : 1, i);
                if (node.extended) {
                    put(inodeBytes, quint32(2), 4);
                    put(inodeBytes, quint32(dirSize[i]), 4);
                    put(inodeBytes, quint32(blockOf(dirAt[i])), 4);
                    put(inodeBytes, quint32(1), 4);
                    put(inodeBytes, quint16(0), 2);
                    put(inodeBytes, quint16(dirAt[i] % metaBlock), 2);
                    // No extended attributes.
                    put(inodeBytes, quint32(0xFFFFFFFF), 4);
                } else {
                    put(inodeBytes, quint32(blockOf(dirAt[i])), 4);
                    put(inodeBytes, quint32(2), 4);
                    put(inodeBytes, quint16(dirSize[i]), 2);
                    put(inodeBytes, quint16(dirAt[i] % metaBlock), 2);
                    put(inodeBytes, quint32(1), 4);
                }
                break;
            case Kind::file:
                // Types 2 and 9 for a file. The fragment index is 0 when the tail is in the
                // fragment, else 0xFFFFFFFF for none; the block words follow.
                header(inodeBytes, node.extended ? 9 : 2, i);
                if (node.extended) {
                    put(inodeBytes, blocksStart[i], 8);
                    put(inodeBytes, quint64(node.content.size()), 8);
                    // Sparse byte count 0, then link count 1.
                    put(inodeBytes, quint64(0), 8);
                    put(inodeBytes, quint32(1), 4);
                    put(inodeBytes, quint32(fragmented[i] ? 0 : 0xFFFFFFFF), 4);
                    put(inodeBytes, fragmentOffsets[i], 4);
                    put(inodeBytes, quint32(0xFFFFFFFF), 4);
                } else {
                    put(inodeBytes, quint32(blocksStart[i]), 4);
                    put(inodeBytes, quint32(fragmented[i] ? 0 : 0xFFFFFFFF), 4);
                    put(inodeBytes, fragmentOffsets[i], 4);
                    put(inodeBytes, quint32(node.content.size()), 4);
                }
                for (const quint32 word : blockWords[i])
                    put(inodeBytes, word, 4);
                break;
            case Kind::link:
                // Link count, target length, then the target bytes without a terminating zero.
                header(inodeBytes, 3, i);
                put(inodeBytes, quint32(1), 4);
                put(inodeBytes, quint32(node.target.size()), 4);
                inodeBytes.append(node.target);
                break;
            case Kind::fifo:
                header(inodeBytes, 6, i);
                put(inodeBytes, quint32(1), 4);
                break;
            }
        }

        // A placeholder for the superblock, replaced at the end once every table position is
        // known.
        QByteArray image(96, '\0');
        image.append(data);
        const quint64 inodeTable = quint64(image.size());
        image.append(metadataBlocks(inodeBytes));
        const quint64 dirTable = quint64(image.size());
        image.append(metadataBlocks(dirs));
        // One 16-byte fragment entry, stored in its own metadata block. Its position is then
        // written as the single 8-byte slot of the fragment index table.
        const quint64 fragmentEntries = quint64(image.size());
        QByteArray entry;
        put(entry, fragmentAt, 8);
        put(entry, quint32(fragment.size()) | (1u << 24), 4);
        put(entry, quint32(0), 4);
        image.append(metadataBlocks(entry));
        const quint64 fragmentTable = quint64(image.size());
        put(image, fragmentEntries, 8);

        QByteArray super;
        // Fields in superblock order: the magic word, the inode count, mtime 0, the block size,
        // the fragment count, the compressor and the block log. Then come flags 0, id count 1,
        // version 4.0, the root reference, the bytes used, and the id, xattr, inode, directory,
        // fragment and export positions. These total 96 bytes, and ~0 marks an absent table.
        put(super, quint32(0x73717368), 4);
        put(super, quint32(inodes.size()), 4);
        put(super, quint32(0), 4);
        put(super, quint32(blockSize), 4);
        put(super, fragmentCount.value_or(fragment.isEmpty() ? 0 : 1), 4);
        put(super, compressor, 2);
        put(super, quint16(blockLog), 2);
        put(super, quint16(0), 2);
        put(super, quint16(1), 2);
        put(super, quint16(4), 2);
        put(super, quint16(0), 2);
        put(super, rootRef.value_or(refOf(inodeAt[0])), 8);
        put(super, quint64(image.size()), 8);
        put(super, quint64(image.size()), 8); // id table: unused by readers of names and files
        put(super, ~quint64(0), 8);
        put(super, inodeTableAt.value_or(inodeTable), 8);
        put(super, dirTableAt.value_or(dirTable), 8);
        put(super, fragmentTableAt.value_or(fragmentTable), 8);
        put(super, ~quint64(0), 8);
        image.replace(0, 96, super);
        return image;
    }

    // A wide root folder (`width` entries) whose entry "x" is the root itself, with a
    // desktop entry whose icon, and the ".DirIcon", are links that walk "x/x/x/…"
    // as far as a link's target may reach: the directory loop an AppImage reader meets.
    static SquashBuilder directoryLoop(int width)
    {
        // The root uses the extended form because `width` entries of 213-byte names soon pass the
        // 16-bit listing size.
        SquashBuilder image;
        image.inodes[0].extended = true;
        const int filler = image.file("x");
        for (int i = 0; i < width; ++i)
            image.enter(0, QStringLiteral("entry-%1-").arg(i, 6, 10, QLatin1Char('0')) + QString(200, u'n'), filler);
        // The entry "x" points at inode 0, the root itself.
        image.enter(0, QStringLiteral("x"), 0);
        image.enter(0, QStringLiteral("loop.desktop"),
                    image.file("[Desktop Entry]\nType=Application\nName=Loop\nIcon=icon\n"));
        // 2040 repetitions of "x/" (4080 bytes) plus "icon.png" give a 4088-byte target.
        const QByteArray walk = QByteArray("x/").repeated(2040) + "icon.png";
        for (const char* name : {".DirIcon", "icon.png", "icon.svg", "icon.xpm", "icon"})
            image.enter(0, QString::fromLatin1(name), image.link(walk));
        return image;
    }

private:
    // The uncompressed payload of one metadata block.
    static constexpr qint64 metaBlock = 8192;

    // The position, in its table, of the stored block holding stream byte `at`.
    static qint64 blockOf(qint64 at) { return (at / metaBlock) * (metaBlock + 2); }

    static qint64 inodeSize(const Inode& node, qsizetype blocks)
    {
        switch (node.kind) {
        case Kind::dir:
            // 16 bytes of common header plus the kind's own fields, counted to match the bytes
            // build writes.
            return node.extended ? 16 + 24 : 16 + 16;
        case Kind::file:
            return (node.extended ? 16 + 40 : 16 + 16) + 4 * blocks;
        case Kind::link:
            return 16 + 8 + node.target.size();
        case Kind::fifo:
            return 16 + 4;
        }
        return 0;
    }

    static int typeOf(Kind kind)
    {
        switch (kind) {
        case Kind::dir:
            return 1;
        case Kind::file:
            return 2;
        case Kind::link:
            return 3;
        case Kind::fifo:
            return 6;
        }
        return 0;
    }

    template<class T>
    static void put(QByteArray& out, T value, int width)
    {
        for (int i = 0; i < width; ++i)
            out.append(char((quint64(value) >> (8 * i)) & 0xFF));
    }

    // The common 16-byte inode header: type, mode 0755, uid and gid index 0, mtime 0, and an inode
    // number of index plus 1, so numbers start at 1.
    static void header(QByteArray& out, quint16 type, qsizetype number)
    {
        put(out, type, 2);
        put(out, quint16(0755), 2);
        put(out, quint16(0), 2);
        put(out, quint16(0), 2);
        put(out, quint32(0), 4);
        put(out, quint32(number + 1), 4);
    }

    // Cuts the stream into 8192-byte pieces, each led by a 2-byte length with bit 15 set to mark
    // it uncompressed; an empty stream yields no bytes.
    static QByteArray metadataBlocks(const QByteArray& stream)
    {
        QByteArray out;
        for (qsizetype at = 0; at < stream.size(); at += metaBlock) {
            const QByteArray part = stream.mid(at, metaBlock);
            put(out, quint16(part.size() | 0x8000), 2);
            out.append(part);
        }
        return out;
    }
};

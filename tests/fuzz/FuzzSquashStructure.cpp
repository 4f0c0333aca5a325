#include "platform/formats/AppImageFile.h"
#include "platform/formats/SquashFs.h"

#include "support/SquashBuilder.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Squashfs images built field by field from the fuzzer's bytes (superblock, inode
// table, folder listings, fragment table), rather than compressed bytes changed at
// random, which the reader refuses before it reaches a folder: folders whose entries
// point anywhere (themselves, their parents, files, links, FIFOs, the middle of an
// inode), links that walk in circles, tails in a fragment, wide listings, and table
// positions and a root of the fuzzer's choosing. The reader must answer or give
// nothing, never crash, loop or read outside the image; of an image left sound it
// must read every file in the root folder as written.
namespace {

// The fuzzer's bytes, taken one field at a time; zeros once they run out.
class Fields
{
public:
    Fields(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    quint32 byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    quint32 word() { return byte() | (byte() << 8); }
    bool flag() { return byte() & 1; }
    template<class List>
    auto pick(const List& list) { return list[byte() % std::size(list)]; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

const char* const names[] = {"a", "b", "x", "app.desktop", ".DirIcon", "icon.png", "usr", "share"};
const char* const steps[] = {"a", "b", "x", "..", ".", "usr", "app.desktop", ".DirIcon"};

QByteArray linkTarget(Fields& fields)
{
    QByteArray target = fields.flag() ? "/" : "";
    const quint32 count = 1 + fields.byte() % 12;
    for (quint32 i = 0; i < count; ++i)
        target += QByteArray(i ? "/" : "") + fields.pick(steps);
    return target;
}

SquashBuilder::Inode inodeFrom(Fields& fields)
{
    SquashBuilder::Inode node;
    node.kind = SquashBuilder::Kind(fields.byte() % 4);
    node.extended = fields.flag();
    if (node.kind == SquashBuilder::Kind::file) {
        node.content = QByteArray(qsizetype(fields.word() % 20000), char('A' + fields.byte() % 26));
        node.tailInFragment = fields.flag();
    } else if (node.kind == SquashBuilder::Kind::link) {
        node.target = linkTarget(fields);
    }
    return node;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fields fields(data, size);
    SquashBuilder image;
    image.blockLog = 12 + int(fields.byte() % 3);
    const int inodes = 1 + int(fields.byte() % 12);
    for (int i = 1; i < inodes; ++i)
        image.add(inodeFrom(fields));
    bool sound = true;
    for (int folder = 0; folder < inodes; ++folder) {
        if (image.inodes[folder].kind != SquashBuilder::Kind::dir)
            continue;
        const bool wide = folder > 0 && fields.byte() % 16 == 0;
        const int entries = wide ? 200 + int(fields.word() % 2000) : int(fields.byte() % 8);
        for (int e = 0; e < entries; ++e) {
            SquashBuilder::Entry entry{wide ? QStringLiteral("w%1").arg(e) : QString::fromLatin1(fields.pick(names)),
                                       int(fields.byte() % quint32(inodes)), 0};
            if (fields.byte() % 16 == 0) {
                entry.offsetDelta = int(fields.byte()) - 128; // into the middle of an inode
                sound = false;
            }
            image.inodes[folder].entries.append(entry);
        }
    }
    if (const quint32 changes = fields.byte(); changes % 4 == 0) {
        sound = false;
        if (changes & 0x10)
            image.rootRef = (quint64(fields.word()) << 16) | fields.word();
        if (changes & 0x20)
            image.inodeTableAt = fields.word();
        if (changes & 0x40)
            image.dirTableAt = fields.word();
        if (changes & 0x80)
            image.fragmentTableAt = fields.word();
        if (changes & 0x08)
            image.fragmentCount = fields.word();
    }

    QByteArray bytes = image.build();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<SquashFs> fs = SquashFs::open(buffer, 0);
    if (sound && !fs)
        __builtin_trap();
    if (!fs)
        return 0;
    const std::optional<QStringList> rootNames = fs->rootNames();
    if (sound && !rootNames)
        __builtin_trap();
    for (const char* path : {"app.desktop", ".DirIcon", "a/b", "x/x/x/a", "a/../b", "usr/share/../../a"})
        if (const auto read = fs->readFile(QString::fromLatin1(path), 1 << 16); read && read->size() > (1 << 16))
            __builtin_trap();
    fs->readFile(QString::fromLatin1(linkTarget(fields)), 1 << 20);

    // A sound image reads back as written: the first entry of each name in the root.
    QStringList checked;
    for (const SquashBuilder::Entry& entry : image.inodes[0].entries) {
        const SquashBuilder::Inode& node = image.inodes[entry.inode];
        if (!sound || checked.contains(entry.name))
            continue;
        checked.append(entry.name);
        if (node.kind == SquashBuilder::Kind::file && fs->readFile(entry.name, 1 << 20) != node.content)
            __builtin_trap();
    }

    if (const std::optional<AppImageFile::Payload> payload = AppImageFile::squashPayload(buffer, 0))
        AppImageFile::factsOf(*payload, QStringLiteral("fallback"));
    return 0;
}

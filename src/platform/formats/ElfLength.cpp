#include "platform/formats/ElfLength.h"

#include <QByteArray>

#include <algorithm>

namespace ElfLength {

namespace {

// The fields this reader needs, at their places in the two ELF classes.
struct Layout
{
    int headerSize;
    int tableOffsetAt, tableOffsetWidth;
    int entrySizeAt, entryCountAt;
    int sectionHeaderSize;
    int sectionOffsetAt, sectionSizeAt, sectionWidth;
};

constexpr Layout elf32{52, 32, 4, 46, 48, 40, 16, 20, 4};
constexpr Layout elf64{64, 40, 8, 58, 60, 64, 24, 32, 8};

class Fields
{
public:
    Fields(const QByteArray& bytes, bool bigEndian)
        : m_bytes(bytes)
        , m_bigEndian(bigEndian)
    {
    }

    quint64 at(int offset, int width) const
    {
        quint64 value = 0;
        for (int i = 0; i < width; ++i) {
            const int index = m_bigEndian ? offset + i : offset + width - 1 - i;
            value = (value << 8) | quint8(m_bytes[index]);
        }
        return value;
    }

private:
    const QByteArray& m_bytes;
    bool m_bigEndian;
};

std::optional<QByteArray> readAt(QIODevice& device, quint64 offset, int size)
{
    if (offset > quint64(device.size()) || !device.seek(qint64(offset)))
        return std::nullopt;
    QByteArray bytes = device.read(size);
    if (bytes.size() != size)
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<qint64> of(QIODevice& device)
{
    if (!device.isOpen() || device.isSequential())
        return std::nullopt;
    const std::optional<QByteArray> ident = readAt(device, 0, 16);
    if (!ident || !ident->startsWith("\x7f" "ELF"))
        return std::nullopt;
    const char elfClass = ident->at(4);
    const char byteOrder = ident->at(5);
    if ((elfClass != 1 && elfClass != 2) || (byteOrder != 1 && byteOrder != 2))
        return std::nullopt;
    const Layout& layout = elfClass == 1 ? elf32 : elf64;
    const bool bigEndian = byteOrder == 2;

    const std::optional<QByteArray> header = readAt(device, 0, layout.headerSize);
    if (!header)
        return std::nullopt;
    const Fields elf(*header, bigEndian);
    const quint64 tableOffset = elf.at(layout.tableOffsetAt, layout.tableOffsetWidth);
    const quint64 entrySize = elf.at(layout.entrySizeAt, 2);
    const quint64 entryCount = elf.at(layout.entryCountAt, 2);
    // No table (or one counted elsewhere, past 0xff00 sections), or entries too short
    // for a section header: nothing to measure. Both factors are below 2^16, so the
    // table's length cannot overflow; its offset is checked against the device first.
    const quint64 deviceSize = quint64(device.size());
    if (entryCount == 0 || entrySize < quint64(layout.sectionHeaderSize) || tableOffset > deviceSize)
        return std::nullopt;
    const quint64 tableEnd = tableOffset + entrySize * entryCount;
    if (tableEnd > deviceSize)
        return std::nullopt;

    const std::optional<QByteArray> last =
        readAt(device, tableOffset + entrySize * (entryCount - 1), layout.sectionHeaderSize);
    if (!last)
        return std::nullopt;
    const Fields section(*last, bigEndian);
    const quint64 sectionOffset = section.at(layout.sectionOffsetAt, layout.sectionWidth);
    const quint64 sectionSize = section.at(layout.sectionSizeAt, layout.sectionWidth);
    if (sectionOffset > deviceSize || sectionSize > deviceSize - sectionOffset)
        return std::nullopt;
    // Both ends are within the device, whose size fits a qint64.
    return qint64(std::max(tableEnd, sectionOffset + sectionSize));
}

} // namespace ElfLength

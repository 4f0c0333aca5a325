/*
 * Decodes a bplist00 buffer. The trailer gives the byte widths of offsets and references, the
 * object count, the top object and where the offset table starts. read first checks the magic and
 * runs the PlistDepth walk, then reads the trailer, then decodes from the top object. objectValue
 * resolves an index through the offset table and keeps each decoded value in `done`, so a shared
 * object is decoded once. Containers recurse through objectValue one level deeper each time, while
 * scalar decodes leaves. fits confines every payload read to the object area, from the header up
 * to the offset table.
 */
#include "platform/formats/BinaryPlist.h"

#include "platform/formats/PlistDepth.h"

#include <QDateTime>

#include <cmath>
#include <cstring>

namespace {

// Object markers keep their type in the high four bits.
constexpr int kSimpleMarker = 0x0;
// Markers 0x7, 0x9, 0xB, 0xE and 0xF have no constant here, and scalar refuses them.
constexpr int kIntegerMarker = 0x1;
constexpr int kRealMarker = 0x2;
constexpr int kDateMarker = 0x3;
constexpr int kDataMarker = 0x4;
constexpr int kAsciiStringMarker = 0x5;
constexpr int kUtf16StringMarker = 0x6;
constexpr int kUidMarker = 0x8;
constexpr int kArrayMarker = 0xA;
constexpr int kSetMarker = 0xC;
constexpr int kDictionaryMarker = 0xD;

// Property-list dates count seconds from 1 January 2001, UTC.
QDateTime referenceDate()
{
    // Seconds are added to this moment; 86400.0, for example, reads as 2 January 2001, midnight
    // UTC.
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
}

} // namespace

bool BinaryPlist::readTrailer()
{
    // The trailer is the last 32 bytes, so a valid list is at least 40 bytes long.
    const quint64 size = quint64(m_bytes.size());
    if (size < kHeaderSize + kTrailerSize)
        return false;
    const quint64 trailer = size - kTrailerSize;
    // The first six trailer bytes are not read. Byte 6 is the offset width, byte 7 the reference
    // width, then come three 8-byte big-endian numbers.
    m_offsetSize = byteAt(trailer + 6);
    m_refSize = byteAt(trailer + 7);
    m_objectCount = number(trailer + 8, 8);
    m_topObject = number(trailer + 16, 8);
    m_tableOffset = number(trailer + 24, 8);
    // The last test makes the offset table fit between its start and the trailer, so every later
    // table read stays in the buffer; dividing instead of multiplying avoids overflow. Three
    // objects with 2-byte offsets, for example, need 6 bytes.
    return m_offsetSize >= 1 && m_offsetSize <= 8 && m_refSize >= 1 && m_refSize <= 8 && m_objectCount > 0
           && m_topObject < m_objectCount && m_tableOffset >= kHeaderSize && m_tableOffset <= trailer
           && m_objectCount <= (trailer - m_tableOffset) / quint64(m_offsetSize);
}

std::optional<quint64> BinaryPlist::objectOffset(quint64 index) const
{
    if (index >= m_objectCount)
        return std::nullopt;
    const quint64 offset = number(m_tableOffset + index * quint64(m_offsetSize), m_offsetSize);
    // An object must start after the header and before the offset table.
    if (offset < kHeaderSize || offset >= m_tableOffset)
        return std::nullopt;
    return offset;
}

bool BinaryPlist::isContainer(quint64 offset) const
{
    const int type = typeAt(offset);
    return type == kArrayMarker || type == kSetMarker || type == kDictionaryMarker;
}

bool BinaryPlist::isDictionary(quint64 offset) const
{
    return typeAt(offset) == kDictionaryMarker;
}

bool BinaryPlist::isString(quint64 offset) const
{
    const int type = typeAt(offset);
    return type == kAsciiStringMarker || type == kUtf16StringMarker;
}

std::optional<std::pair<quint64, quint64>> BinaryPlist::lengthAndPayload(quint64 offset) const
{
    // The low nibble is the length; 0x53, for example, is a 3-character ASCII string.
    const quint64 count = quint64(byteAt(offset) & 0xF);
    const quint64 after = offset + 1;
    if (count != 0xF)
        return std::pair{count, after};
    // Larger lengths follow as an integer object: 0x1n, then 2^n big-endian bytes.
    if (!fits(after, 1) || typeAt(after) != kIntegerMarker || (byteAt(after) & 0xF) > 3)
        return std::nullopt;
    // For example 0x5F 0x11 0x01 0x00: 0x11 gives a 2-byte length, 256, and the characters start
    // right after those four bytes. Since the nibble is at most 3, the width is at most 8.
    const quint64 width = quint64(1) << (byteAt(after) & 0xF);
    if (!fits(after + 1, width))
        return std::nullopt;
    return std::pair{number(after + 1, int(width)), after + 1 + width};
}

std::optional<BinaryPlist::Container> BinaryPlist::container(quint64 offset) const
{
    const std::optional<std::pair<quint64, quint64>> length = lengthAndPayload(offset);
    if (!length)
        return std::nullopt;
    const auto [count, refsAt] = *length;
    // A dictionary holds `count` key references, then `count` value references.
    const quint64 perEntry = m_refSize * (isDictionary(offset) ? 2 : 1);
    // References must end by the start of the table; dividing the room avoids overflowing `count`
    // times the entry size.
    if (refsAt > m_tableOffset || count > (m_tableOffset - refsAt) / perEntry)
        return std::nullopt;
    // refCount counts references, not entries: a dictionary of 3 pairs gives 6.
    return Container{refsAt, count * perEntry / m_refSize};
}

quint64 BinaryPlist::ref(const Container& container, quint64 index) const
{
    return number(container.refsAt + index * m_refSize, int(m_refSize));
}

quint64 BinaryPlist::number(quint64 at, int width) const
{
    // Big-endian, with widths of at most 8 used here, so the value fits in 64 bits.
    quint64 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | quint64(byteAt(at + quint64(i)));
    return value;
}

std::optional<QVariant> BinaryPlist::scalar(quint64 offset) const
{
    const int marker = byteAt(offset);
    const int low = marker & 0xF;
    switch (marker >> 4) {
    case kSimpleMarker:
        // 0x08 is false and 0x09 true. 0x00 (null) and 0x0F (fill) give an invalid QVariant; any
        // other simple marker is refused.
        if (low == 0x8 || low == 0x9)
            return QVariant(low == 0x9);
        return low == 0x0 || low == 0xF ? std::optional<QVariant>(QVariant()) : std::nullopt;
    case kIntegerMarker: {
        // 1, 2 and 4 bytes are unsigned, 8 bytes signed; of 16 bytes the low 8 count.
        const quint64 width = quint64(1) << std::min(low, 4);
        if (low > 4 || !fits(offset + 1, width))
            return std::nullopt;
        return QVariant(qint64(number(offset + 1 + (width == 16 ? 8 : 0), int(std::min<quint64>(width, 8)))));
    }
    case kRealMarker:
    case kDateMarker: {
        const quint64 width = quint64(1) << low;
        // Reals take 4 or 8 bytes, dates only 8.
        if ((width != 4 && width != 8) || !fits(offset + 1, width) || ((marker >> 4) == kDateMarker && width != 8))
            return std::nullopt;
        const quint64 bits = number(offset + 1, int(width));
        double value = 0;
        if (width == 4) {
            float single = 0;
            const quint32 narrow = quint32(bits);
            // The big-endian bits, already assembled into a host integer by `number`, are copied
            // into the float unchanged.
            std::memcpy(&single, &narrow, sizeof single);
            value = single;
        } else {
            std::memcpy(&value, &bits, sizeof value);
        }
        if ((marker >> 4) == kRealMarker)
            return QVariant(value);
        // NaN, infinities and values beyond 1e14 seconds are refused, which keeps the milliseconds
        // well inside qint64.
        if (!std::isfinite(value) || std::fabs(value) > 1e14)
            return std::nullopt;
        return QVariant(referenceDate().addMSecs(std::llround(value * 1000.0)));
    }
    case kDataMarker:
    case kAsciiStringMarker:
    case kUtf16StringMarker: {
        const std::optional<std::pair<quint64, quint64>> length = lengthAndPayload(offset);
        if (!length)
            return std::nullopt;
        const auto [count, at] = *length;
        // A UTF-16 count is in code units, two bytes each.
        const quint64 bytes = (marker >> 4) == kUtf16StringMarker ? count * 2 : count;
        // The 2^40 cap keeps `count * 2` from overflowing.
        if (count > (quint64(1) << 40) || !fits(at, bytes))
            return std::nullopt;
        const char* start = m_bytes.constData() + at;
        if ((marker >> 4) == kDataMarker)
            return QVariant(QByteArray(start, qsizetype(bytes)));
        if ((marker >> 4) == kAsciiStringMarker)
            return QVariant(QString::fromUtf8(start, qsizetype(bytes)));
        QString text(qsizetype(count), Qt::Uninitialized);
        // Big-endian code units are copied as they are, unpaired surrogates included.
        for (quint64 i = 0; i < count; ++i)
            text[qsizetype(i)] = QChar(char16_t(number(at + 2 * i, 2)));
        return QVariant(text);
    }
    case kUidMarker:
        // A UID holds low nibble plus 1 bytes, so 1 to 8.
        if (!fits(offset + 1, quint64(low) + 1) || low > 7)
            return std::nullopt;
        return QVariant(qint64(number(offset + 1, low + 1)));
    default:
        return std::nullopt;
    }
}

std::optional<QVariant> BinaryPlist::read(const QByteArray& bytes, int maxDepth)
{
    // The depth walk refuses loops and deep nesting first, so the recursion below
    // stays within maxDepth.
    BinaryPlist plist(bytes);
    if (!bytes.startsWith("bplist00") || !PlistDepth::withinLimit(bytes, maxDepth) || !plist.readTrailer())
        return std::nullopt;
    plist.m_maxDepth = maxDepth;
    // One slot per object, indexed like the offset table.
    std::vector<std::optional<QVariant>> done(plist.objectCount());
    return plist.objectValue(plist.topObject(), 0, done);
}

std::optional<QVariant> BinaryPlist::objectValue(quint64 index, int depth,
                                                 std::vector<std::optional<QVariant>>& done) const
{
    if (index >= m_objectCount)
        return std::nullopt;
    // Only successes are kept; an object that failed is tried again when met again, and fails
    // again.
    if (done[index])
        return done[index];
    const std::optional<quint64> offset = objectOffset(index);
    if (!offset)
        return std::nullopt;
    // Only containers add a level, so scalars never count against maxDepth.
    std::optional<QVariant> value = isContainer(*offset) ? containerValue(*offset, depth + 1, done) : scalar(*offset);
    // Implicitly shared: a value met again costs a reference, not a copy.
    done[index] = value;
    return value;
}

std::optional<QVariant> BinaryPlist::containerValue(quint64 offset, int depth,
                                                    std::vector<std::optional<QVariant>>& done) const
{
    const std::optional<Container> refs = container(offset);
    // The top container has depth 1. With maxDepth 2 a dictionary inside the top array is read,
    // but a container inside that dictionary is refused.
    if (!refs || depth > m_maxDepth)
        return std::nullopt;
    // Arrays and sets both become a QVariantList.
    if (!isDictionary(offset)) {
        QVariantList list;
        for (quint64 i = 0; i < refs->refCount; ++i) {
            std::optional<QVariant> element = objectValue(ref(*refs, i), depth, done);
            if (!element)
                return std::nullopt;
            list.append(*element);
        }
        return QVariant(list);
    }
    QVariantMap map;
    // Keys take the first half of the references, values the second.
    const quint64 pairs = refs->refCount / 2;
    for (quint64 i = 0; i < pairs; ++i) {
        const std::optional<quint64> keyOffset = objectOffset(ref(*refs, i));
        if (!keyOffset || !isString(*keyOffset))
            return std::nullopt;
        // Keys go straight through scalar, so they are not kept in `done`.
        const std::optional<QVariant> key = scalar(*keyOffset);
        std::optional<QVariant> value = objectValue(ref(*refs, pairs + i), depth, done);
        if (!key || !value)
            return std::nullopt;
        // With a repeated key, the later value replaces the earlier one.
        map.insert(key->toString(), *value);
    }
    return QVariant(map);
}

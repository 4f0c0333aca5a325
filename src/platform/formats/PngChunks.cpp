#include "platform/formats/PngChunks.h"

#include "platform/files/FileDescriptor.h"

#include <QByteArray>
#include <QFileDevice>
#include <QtEndian>

#include <algorithm>
#include <limits>
#include <zlib.h>

namespace PngChunks {

namespace {

const QByteArray signature = QByteArrayLiteral("\x89PNG\r\n\x1a\n");
constexpr qint64 headerBytes = 8;  // length, type
constexpr qint64 checksumBytes = 4;

// What a zlib stream inflates to, counted through a scratch buffer until it passes
// `limit`; a stream zlib cannot read counts up to where it fails (libpng then drops
// the text).
qint64 inflatedSize(const QByteArray& stream, qint64 limit)
{
    z_stream zlib{};
    if (inflateInit(&zlib) != Z_OK)
        return 0;
    zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    zlib.avail_in = uInt(stream.size());
    char scratch[16 * 1024];
    qint64 total = 0;
    int status = Z_OK;
    while (status == Z_OK && total <= limit) {
        zlib.next_out = reinterpret_cast<Bytef*>(scratch);
        zlib.avail_out = sizeof scratch;
        status = inflate(&zlib, Z_NO_FLUSH);
        total += qint64(sizeof scratch - zlib.avail_out);
    }
    inflateEnd(&zlib);
    return total;
}

// Where a text chunk's compressed text begins; -1 when it holds none (a tEXt, an iTXt
// whose flag says plain) or cannot be taken apart (libpng then drops it). zTXt:
// keyword, NUL, method, text. iTXt: keyword, NUL, flag, method, language, NUL,
// translated keyword, NUL, text.
qsizetype compressedTextAt(const QByteArray& type, const QByteArray& data)
{
    const qsizetype keywordEnd = data.indexOf('\0');
    if (keywordEnd < 0 || type == "tEXt")
        return -1;
    if (type == "zTXt")
        return keywordEnd + 2;
    if (keywordEnd + 3 >= data.size() || data[keywordEnd + 1] == '\0')
        return -1;
    const qsizetype languageEnd = data.indexOf('\0', keywordEnd + 3);
    const qsizetype translatedEnd = languageEnd < 0 ? -1 : data.indexOf('\0', languageEnd + 1);
    return translatedEnd < 0 ? -1 : translatedEnd + 1;
}

bool isText(const QByteArray& type)
{
    return type == "tEXt" || type == "zTXt" || type == "iTXt";
}

// The bytes from the device's position on, read by position: a file's through its
// descriptor, leaving QFile's buffer and position alone; any other device's by
// seeking (withinBounds puts its position back).
//
// Small reads (chunk headers) go through a window read from where they start, 4 KB
// at first and twice as large each time it moves on, up to 256 KB: a walk that stops
// at the image data reads its first 4 KB, one through 8 KB chunks of image data reads
// the file in large reads from start to end, as the decoder after it will (a header
// read alone each time left the kernel reading one page at a time: ten times slower
// on a picture not in the cache), and one past chunks larger than the window reads
// only around their headers. Windows read no more than twice the file in all, then
// each read is only what is asked for: an icon whose entries send the walk over the
// same chunks again and again costs no more.
class Bytes
{
public:
    explicit Bytes(QIODevice& device)
        : m_device(device)
        , m_start(device.pos())
        , m_size(std::max<qint64>(device.size() - m_start, 0))
        , m_windowBudget(2 * m_size)
    {
        if (const auto* file = qobject_cast<const QFileDevice*>(&device))
            m_fd = file->handle();
    }

    qint64 size() const { return m_size; }

    // The `count` bytes at `offset`; fewer at the end or on a failure.
    QByteArray at(qint64 offset, qint64 count)
    {
        if (offset >= m_windowAt && offset + count <= m_windowAt + m_window.size())
            return m_window.mid(offset - m_windowAt, count);
        if (count >= m_windowBytes || m_windowBudget < m_windowBytes)
            return read(offset, count);
        fill(m_window, offset, m_windowBytes);
        m_windowAt = offset;
        m_windowBudget -= m_window.size();
        m_windowBytes = std::min(2 * m_windowBytes, maxWindowBytes);
        return m_window.first(std::min<qsizetype>(count, m_window.size()));
    }

private:
    static constexpr qint64 maxWindowBytes = 256 * 1024;

    QByteArray read(qint64 offset, qint64 count) const
    {
        QByteArray bytes;
        fill(bytes, offset, count);
        return bytes;
    }

    // `bytes` made the `count` bytes at `offset`, in the memory it already holds when
    // that is enough: a window of fresh memory each time cost more in page faults than
    // the reads.
    void fill(QByteArray& bytes, qint64 offset, qint64 count) const
    {
        bytes.resize(std::clamp<qint64>(count, 0, std::max<qint64>(m_size - offset, 0)));
        qint64 got = -1;
        if (m_fd >= 0)
            got = FileDescriptor::readAt(m_fd, bytes.data(), std::size_t(bytes.size()), m_start + offset);
        else if (m_device.seek(m_start + offset))
            got = m_device.read(bytes.data(), bytes.size());
        bytes.truncate(std::max<qint64>(got, 0));
    }

    QIODevice& m_device;
    int m_fd = -1;
    qint64 m_start;
    qint64 m_size;
    QByteArray m_window;
    qint64 m_windowAt = 0;
    qint64 m_windowBytes = 4 * 1024;
    qint64 m_windowBudget;
};

// What the PNGs of one file have cost so far: an icon's are held to the bounds
// together; and the largest picture an icon's entries decode to.
struct Walked
{
    int chunks = 0;
    qint64 text = 0;
    QSize largest;
    qint64 largestEntry = 0;
    bool deep = false;
    bool interlaced = false;
    bool narrow = false;
    bool alpha = false;

    // A picture the decoder would decode at `width` × `height`; one of no pixels, or
    // more a side than a QImage holds, it refuses.
    void decodes(qint64 width, qint64 height)
    {
        const bool representable = width > 0 && height > 0 && width <= maxSide && height <= maxSide;
        if (representable && (!largest.isValid() || width * height > qint64(largest.width()) * largest.height()))
            largest = QSize(int(width), int(height));
    }

    // The fields of an IHDR from its start; one the chunk is too short to hold counts as 0.
    void samples(const QByteArray& fields)
    {
        const auto field = [&](qsizetype at) { return fields.size() > at ? quint8(fields[at]) : 0; };
        const quint8 colourType = field(9);
        deep |= field(8) > 8;
        narrow |= colourType == 0 || colourType == 3;
        alpha |= colourType == 4 || colourType == 6;
        interlaced |= field(12) != 0;
    }

private:
    static constexpr qint64 maxSide = std::numeric_limits<int>::max();
};

// Adds the text chunk of `length` bytes whose data starts at `at` to the text held
// so far; false once that passes maxTextBytes.
bool addText(Bytes& bytes, const QByteArray& type, qint64 at, qint64 length, Walked& walked)
{
    if (length > maxTextBytes - walked.text)
        return false;
    walked.text += length;
    if (type == "tEXt")
        return true;
    const QByteArray data = bytes.at(at, length);
    const qsizetype compressedAt = compressedTextAt(type, data);
    if (compressedAt < 0 || compressedAt > data.size())
        return true;
    walked.text += inflatedSize(data.sliced(compressedAt), maxTextBytes - walked.text);
    return walked.text <= maxTextBytes;
}

// Walks the chunks of the PNG from `begin` to `end`, each at least 12 bytes further
// on, to IEND, the end, or for `Reading::headerAndText` the image data; its IHDR
// gives the size it decodes at (width, height, 4 bytes each, big-endian), its bits a
// sample (1 byte, at 8), its colour type (1 byte, at 9: 0 grey, 3 a palette, 4 and 6
// with alpha) and whether it is interlaced (1 byte, at 12); a tRNS chunk gives it a
// transparent colour.
bool pngWithinBounds(Bytes& bytes, qint64 begin, qint64 end, Reading reading, Walked& walked)
{
    qint64 at = begin + signature.size();
    while (at + headerBytes <= end) {
        if (++walked.chunks > maxChunks)
            return false;
        const QByteArray header = bytes.at(at, headerBytes);
        if (header.size() != headerBytes)
            return false;
        const qint64 length = qFromBigEndian<quint32>(header.constData());
        const QByteArray type = header.sliced(4);
        const qint64 next = at + headerBytes + length + checksumBytes;
        if (type == "IDAT" && (reading == Reading::headerAndText || next > end))
            return true;
        if (next > end)
            return false;
        if (isText(type) && !addText(bytes, type, at + headerBytes, length, walked))
            return false;
        if (type == "IHDR" && length >= 8) {
            const QByteArray fields = bytes.at(at + headerBytes, std::min<qint64>(length, 13));
            if (fields.size() >= 8)
                walked.decodes(qFromBigEndian<quint32>(fields.constData()), qFromBigEndian<quint32>(fields.constData() + 4));
            walked.samples(fields);
        }
        walked.alpha |= type == "tRNS";
        if (type == "IEND")
            return true;
        at = next;
    }
    return true;
}

// An icon's directory: reserved (2 bytes), type (2), count (2), then an entry of 16
// bytes per picture: width, height, colours, reserved, planes (2), bits per pixel (2),
// bytes (4), offset (4), all little-endian.
constexpr qint64 directoryHeaderBytes = 6;
constexpr qint64 entryBytes = 16;

quint16 word(const char* at)
{
    return qFromLittleEndian<quint16>(at);
}

quint32 doubleWord(const char* at)
{
    return qFromLittleEndian<quint32>(at);
}

} // namespace

// An icon has no signature to go by: it is told by six values of the header and its
// first entry.
bool isIcon(const QByteArray& head)
{
    if (head.size() < directoryHeaderBytes + entryBytes)
        return false;
    const quint16 type = word(head.constData() + 2);
    const bool cursor = type == 2;
    const char* entry = head.constData() + directoryHeaderBytes;
    return word(head.constData()) == 0 && (type == 1 || cursor) && entry[3] == 0
           && (word(entry + 4) <= 1 || cursor) && (word(entry + 6) <= 32 || cursor) && doubleWord(entry + 8) >= 40;
}

namespace {

// The size Qt's icon reader decodes a bitmap entry at: the entry's width and height,
// where one is 0 its header's (a bitmap's header: size (4), width (4), height (4,
// counting the mask's rows too), little-endian); nothing more than 256 a side.
void bitmapDecodes(Bytes& bytes, const char* entry, qint64 offset, Walked& walked)
{
    const QByteArray header = bytes.at(offset, 12);
    if (header.size() != 12)
        return;
    const qint64 width = quint8(entry[0]) ? quint8(entry[0]) : qFromLittleEndian<qint32>(header.constData() + 4);
    const qint64 height = quint8(entry[1]) ? quint8(entry[1]) : qFromLittleEndian<qint32>(header.constData() + 8) / 2;
    if (width <= 256 && height <= 256)
        walked.decodes(width, height);
}

// Each entry of the icon must lie inside the file, and each that starts with a PNG's
// signature (Qt's icon reader hands libpng the entry's bytes) keep within bounds.
// Each entry's picture counts at the size it decodes at: a PNG's own, whatever the
// directory says.
bool iconWithinBounds(Bytes& bytes, const QByteArray& head, Walked& walked)
{
    const qint64 count = word(head.constData() + 4);
    const QByteArray directory = bytes.at(directoryHeaderBytes, count * entryBytes);
    if (directory.size() != count * entryBytes)
        return false;
    for (qint64 i = 0; i < count; ++i) {
        const char* entry = directory.constData() + i * entryBytes;
        const qint64 length = doubleWord(entry + 8);
        const qint64 offset = doubleWord(entry + 12);
        if (offset + length > bytes.size())
            return false;
        walked.largestEntry = std::max(walked.largestEntry, length);
        if (bytes.at(offset, signature.size()) != signature)
            bitmapDecodes(bytes, entry, offset, walked);
        else if (!pngWithinBounds(bytes, offset, offset + length, Reading::picture, walked))
            return false;
    }
    return true;
}

} // namespace

std::optional<Checked> check(QIODevice& device, Reading reading)
{
    if (device.isSequential())
        return std::nullopt;
    const qint64 start = device.pos();
    Bytes bytes(device);
    const QByteArray head = bytes.at(0, directoryHeaderBytes + entryBytes);
    Walked walked;
    bool within = true;
    Checked checked;
    if (head.startsWith(signature)) {
        within = pngWithinBounds(bytes, 0, bytes.size(), reading, walked);
    } else if (isIcon(head)) {
        within = iconWithinBounds(bytes, head, walked);
        checked.iconPicture = walked.largest;
        checked.iconEntryBytes = walked.largestEntry;
    }
    checked.picture = walked.largest;
    checked.deep = walked.deep;
    checked.interlaced = walked.interlaced;
    checked.narrow = walked.narrow;
    checked.alpha = walked.alpha;
    if (!(device.pos() == start || device.seek(start)) || !within)
        return std::nullopt;
    return checked;
}

bool withinBounds(QIODevice& device, Reading reading)
{
    return check(device, reading).has_value();
}

QSize Checked::decodedSize(QSize header) const
{
    return iconPicture.isValid() ? iconPicture : header;
}

} // namespace PngChunks

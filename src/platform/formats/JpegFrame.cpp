#include "platform/formats/JpegFrame.h"

#include "platform/files/FileDescriptor.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace JpegFrame {

namespace {

constexpr unsigned char markerStart = 0xFF;
constexpr unsigned char startOfImage = 0xD8;
constexpr unsigned char endOfImage = 0xD9;
constexpr unsigned char startOfScan = 0xDA;
// The most components a frame may have (libjpeg's own limit).
constexpr int maxComponents = 10;
// Fill bytes (0xFF) a marker may be preceded by before the walk gives up.
constexpr int maxFill = 64;

bool isFrame(int marker)
{
    // SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isProgressive(int marker)
{
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

// Markers that stand alone, without a length: TEM and RST0 to RST7.
bool standsAlone(int marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

int bigEndian(const unsigned char* bytes)
{
    return (bytes[0] << 8) | bytes[1];
}

// Exactly `count` bytes from `offset` within the bounds, or false.
bool readExactly(const ReadAt& read, unsigned char* into, qint64 count, qint64 offset)
{
    return offset + count <= maxHeaderBytes && read(reinterpret_cast<char*>(into), count, offset) == count;
}

// The frame header after its length: precision, height, width, then three bytes a
// component (identifier, sampling factors, quantisation table).
std::optional<Frame> frameOf(const ReadAt& read, qint64 offset, int length, int marker)
{
    std::array<unsigned char, 6 + 3 * maxComponents> header{};
    if (length < 6 || !readExactly(read, header.data(), 6, offset))
        return std::nullopt;
    const int height = bigEndian(&header[1]);
    const int width = bigEndian(&header[3]);
    const int count = header[5];
    // A height given later (DNL) is not followed: no decoder we use reads it either.
    if (width == 0 || height == 0 || count < 1 || count > maxComponents || length < 6 + 3 * count
        || !readExactly(read, header.data() + 6, 3 * count, offset + 6))
        return std::nullopt;
    Frame frame;
    frame.size = QSize(width, height);
    frame.wholeCoefficients = isProgressive(marker);
    for (int c = 0; c < count; ++c) {
        const int sampling = header[std::size_t(6 + 3 * c + 1)];
        const Component component{sampling >> 4, sampling & 0x0F};
        if (component.horizontal < 1 || component.horizontal > 4 || component.vertical < 1 || component.vertical > 4)
            return std::nullopt;
        frame.components.push_back(component);
    }
    return frame;
}

constexpr int ended = -1;
constexpr int broken = -2;

// The code of the marker at `offset`: 0xFF, any fill bytes (0xFF again), then the
// code; `offset` is moved past it. `ended` at the end of the file or the bounds,
// `broken` where no marker stands.
int markerAt(const ReadAt& read, qint64& offset)
{
    unsigned char byte = 0;
    if (!readExactly(read, &byte, 1, offset))
        return ended;
    if (byte != markerStart)
        return broken;
    for (int fill = 0; byte == markerStart; ++fill) {
        if (fill > maxFill)
            return broken;
        if (!readExactly(read, &byte, 1, ++offset))
            return ended;
    }
    ++offset;
    return byte;
}

// The file read from start to end in blocks, a byte or a run at a time.
class Stream
{
public:
    Stream(const ReadAt& read, qint64 size) : m_read(read), m_size(size) {}

    // The next byte; -1 at the end.
    int next()
    {
        if (m_at == m_block.size() && !refill())
            return -1;
        return quint8(m_block[m_at++]);
    }

    // Moves past `count` bytes; false past the end.
    bool skip(qint64 count)
    {
        const qint64 left = m_block.size() - m_at;
        if (count <= left) {
            m_at += count;
            return true;
        }
        m_offset += m_block.size() + (count - left);
        m_block.clear();
        m_at = 0;
        return m_offset <= m_size;
    }

    // Moves to the next 0xFF byte and past it; false at the end.
    bool pastNextMarkerStart()
    {
        for (;;) {
            const char* start = m_block.constData() + m_at;
            const void* found = std::memchr(start, markerStart, std::size_t(m_block.size() - m_at));
            if (found) {
                m_at += static_cast<const char*>(found) - start + 1;
                return true;
            }
            m_at = m_block.size();
            if (!refill())
                return false;
        }
    }

private:
    static constexpr qint64 blockBytes = 64 * 1024;

    bool refill()
    {
        m_offset += m_block.size();
        m_block.resize(std::clamp<qint64>(m_size - m_offset, 0, blockBytes));
        const qint64 got = m_block.isEmpty() ? 0 : m_read(m_block.data(), m_block.size(), m_offset);
        m_block.truncate(std::max<qint64>(got, 0));
        m_at = 0;
        return !m_block.isEmpty();
    }

    const ReadAt& m_read;
    qint64 m_size;
    qint64 m_offset = 0; // of the block
    QByteArray m_block;
    qsizetype m_at = 0;
};

// The code of the marker whose 0xFF was just read, past any fill bytes, however many
// (the decoder takes them all); -1 at the end.
int markerAfterStart(Stream& stream)
{
    int code = stream.next();
    while (code == markerStart)
        code = stream.next();
    return code;
}

// The code of the next marker, past any bytes before it that are none, as the decoder
// passes them (a stray byte after a segment, a 0xFF 0x00); -1 at the end.
int nextMarker(Stream& stream)
{
    while (stream.pastNextMarkerStart()) {
        const int code = markerAfterStart(stream);
        if (code != 0x00)
            return code;
    }
    return -1;
}

// Moves past a scan's entropy-coded data to the next marker that is no restart and
// no stuffed 0xFF; its code, or -1 at the end.
int markerAfterScan(Stream& stream)
{
    while (stream.pastNextMarkerStart()) {
        const int code = markerAfterStart(stream);
        if (code != 0x00 && !(code >= 0xD0 && code <= 0xD7))
            return code;
    }
    return -1;
}

} // namespace

int scanCount(const ReadAt& read, qint64 size, int most)
{
    Stream stream(read, size);
    if (stream.next() != markerStart || stream.next() != startOfImage)
        return 0;
    int scans = 0;
    int code = nextMarker(stream);
    while (code >= 0 && code != endOfImage && scans <= most) {
        if (standsAlone(code)) {
            code = nextMarker(stream);
            continue;
        }
        const int high = stream.next();
        const int low = stream.next();
        if (high < 0 || low < 0 || ((high << 8) | low) < 2 || !stream.skip(((high << 8) | low) - 2))
            break;
        if (code == startOfScan) {
            ++scans;
            code = markerAfterScan(stream);
        } else {
            code = nextMarker(stream);
        }
    }
    return scans;
}

qint64 Frame::coefficientBytes() const
{
    if (size.isEmpty() || components.empty())
        return 0;
    int most[2] = {1, 1};
    for (const Component& c : components)
        most[0] = std::max(most[0], c.horizontal), most[1] = std::max(most[1], c.vertical);
    const auto blocks = [](qint64 pixels, int sampling, int largest) {
        const qint64 samples = (pixels * sampling + largest - 1) / largest;
        const qint64 count = (samples + 7) / 8;
        return (count + sampling - 1) / sampling * sampling;
    };
    qint64 bytes = 0;
    for (const Component& c : components)
        bytes += blocks(size.width(), c.horizontal, most[0]) * blocks(size.height(), c.vertical, most[1]) * 64 * 2;
    return bytes;
}

std::optional<Frame> of(const ReadAt& read)
{
    unsigned char head[2];
    if (!readExactly(read, head, 2, 0) || head[0] != markerStart || head[1] != startOfImage)
        return std::nullopt;
    std::optional<Frame> frame;
    qint64 offset = 2;
    for (int segment = 0; segment < maxSegments; ++segment) {
        const int marker = markerAt(read, offset);
        if (marker == broken)
            return std::nullopt;
        if (marker == ended)
            break;
        if (standsAlone(marker))
            continue;
        if (marker == endOfImage || marker == 0x00 || !readExactly(read, head, 2, offset))
            break;
        const int length = bigEndian(head);
        if (length < 2)
            return std::nullopt;
        if (isFrame(marker)) {
            if (frame)
                return std::nullopt;
            frame = frameOf(read, offset + 2, length - 2, marker);
            if (!frame)
                return std::nullopt;
        } else if (marker == startOfScan) {
            unsigned char inScan = 0;
            if (!frame || !readExactly(read, &inScan, 1, offset + 2))
                return std::nullopt;
            frame->wholeCoefficients = frame->wholeCoefficients || int(inScan) < int(frame->components.size());
            return frame;
        }
        offset += length;
    }
    // No scan within the bounds: what the decoder holds is not known, so the most.
    if (frame)
        frame->wholeCoefficients = true;
    return frame;
}

std::optional<Frame> ofFile(int fd)
{
    return of([fd](char* into, qint64 count, qint64 offset) {
        return FileDescriptor::readAt(fd, into, std::size_t(count), offset);
    });
}

std::optional<Frame> ofBytes(const QByteArray& bytes)
{
    return of([&bytes](char* into, qint64 count, qint64 offset) -> qint64 {
        if (offset < 0 || offset > bytes.size())
            return -1;
        const qint64 got = std::min<qint64>(count, bytes.size() - offset);
        std::memcpy(into, bytes.constData() + offset, std::size_t(got));
        return got;
    });
}

} // namespace JpegFrame

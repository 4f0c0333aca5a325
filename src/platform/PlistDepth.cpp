#include "platform/PlistDepth.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace PlistDepth {

namespace {

bool xmlWithinLimit(const QByteArray& bytes, int maxDepth)
{
    QXmlStreamReader xml(bytes);
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        const bool container = xml.name() == u"array" || xml.name() == u"dict";
        if (xml.isStartElement() && container && ++depth > maxDepth)
            return false;
        if (xml.isEndElement() && container)
            --depth;
    }
    return !xml.hasError();
}

// A binary property list ("bplist00"): objects, then a table of their offsets, then a
// 32-byte trailer. Every number read from the file is checked against the buffer
// before it is used.
class BinaryPlist
{
public:
    explicit BinaryPlist(const QByteArray& bytes) : m_bytes(bytes) {}

    bool readTrailer()
    {
        const quint64 size = quint64(m_bytes.size());
        if (size < kHeaderSize + kTrailerSize)
            return false;
        const quint64 trailer = size - kTrailerSize;
        m_offsetSize = byteAt(trailer + 6);
        m_refSize = byteAt(trailer + 7);
        m_objectCount = number(trailer + 8, 8);
        m_topObject = number(trailer + 16, 8);
        m_tableOffset = number(trailer + 24, 8);
        return m_offsetSize >= 1 && m_offsetSize <= 8 && m_refSize >= 1 && m_refSize <= 8
               && m_objectCount > 0 && m_topObject < m_objectCount && m_tableOffset >= kHeaderSize
               && m_tableOffset <= trailer && m_objectCount <= (trailer - m_tableOffset) / m_offsetSize;
    }

    quint64 objectCount() const { return m_objectCount; }
    quint64 topObject() const { return m_topObject; }

    // Where object `index` starts; nothing when that lies outside the object area.
    std::optional<quint64> objectOffset(quint64 index) const
    {
        if (index >= m_objectCount)
            return std::nullopt;
        const quint64 offset = number(m_tableOffset + index * m_offsetSize, m_offsetSize);
        if (offset < kHeaderSize || offset >= m_tableOffset)
            return std::nullopt;
        return offset;
    }

    struct Container
    {
        quint64 refsAt = 0;
        quint64 refCount = 0;
    };

    bool isContainer(quint64 offset) const
    {
        const int type = byteAt(offset) >> 4;
        return type == kArray || type == kSet || type == kDictionary;
    }

    // The references held by the container at `offset` (a dictionary's keys, then its
    // values); nothing when they leave the object area.
    std::optional<Container> container(quint64 offset) const
    {
        const int marker = byteAt(offset);
        const bool isDictionary = marker >> 4 == kDictionary;
        quint64 count = marker & 0xF;
        quint64 refsAt = offset + 1;
        if (count == 0xF) {
            // Larger counts follow as an integer object: 0x1n, then 2^n big-endian bytes.
            if (refsAt >= m_tableOffset || byteAt(refsAt) >> 4 != 0x1 || (byteAt(refsAt) & 0xF) > 3)
                return std::nullopt;
            const quint64 width = quint64(1) << (byteAt(refsAt) & 0xF);
            if (width > m_tableOffset - refsAt - 1)
                return std::nullopt;
            count = number(refsAt + 1, int(width));
            refsAt += 1 + width;
        }
        const quint64 perEntry = m_refSize * (isDictionary ? 2 : 1);
        if (count > (m_tableOffset - refsAt) / perEntry)
            return std::nullopt;
        return Container{refsAt, count * perEntry / m_refSize};
    }

    quint64 ref(const Container& container, quint64 index) const
    {
        return number(container.refsAt + index * m_refSize, m_refSize);
    }

private:
    static constexpr quint64 kHeaderSize = 8;
    static constexpr quint64 kTrailerSize = 32;
    // Object markers keep their type in the high four bits.
    static constexpr int kArray = 0xA;
    static constexpr int kSet = 0xC;
    static constexpr int kDictionary = 0xD;

    int byteAt(quint64 at) const { return quint8(m_bytes.at(qsizetype(at))); }

    // `width` big-endian bytes at `at`; callers have checked they lie in the buffer.
    quint64 number(quint64 at, int width) const
    {
        quint64 value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | quint64(byteAt(at + quint64(i)));
        return value;
    }

    const QByteArray& m_bytes;
    int m_offsetSize = 0;
    quint64 m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_topObject = 0;
    quint64 m_tableOffset = 0;
};

// Walks the object graph from the top object with an explicit stack. Each object is
// walked once: a finished one is remembered with the height of the containers below
// it, so objects shared between many containers cost nothing more.
class BinaryWalk
{
public:
    BinaryWalk(const BinaryPlist& plist, int maxDepth)
        : m_plist(plist), m_maxDepth(std::min(maxDepth, int(INT16_MAX))), m_state(plist.objectCount(), kUnvisited)
    {
    }

    bool run()
    {
        if (!visit(m_plist.topObject()))
            return false;
        while (!m_path.empty()) {
            Frame& frame = m_path.back();
            if (frame.nextRef == frame.container.refCount) {
                finishTop();
                continue;
            }
            const quint64 child = m_plist.ref(frame.container, frame.nextRef++);
            if (!visit(child))
                return false;
        }
        return true;
    }

private:
    static constexpr int kUnvisited = -1;
    static constexpr int kOnPath = -2;

    struct Frame
    {
        quint64 object = 0;
        BinaryPlist::Container container;
        quint64 nextRef = 0;
        int childHeight = 0;
    };

    // Steps into object `index` below the current path; false when it is malformed,
    // already on the path, or nests too deep.
    bool visit(quint64 index)
    {
        if (index >= m_plist.objectCount() || m_state[index] == kOnPath)
            return false;
        int height = m_state[index];
        if (height == kUnvisited) {
            const std::optional<quint64> offset = m_plist.objectOffset(index);
            if (!offset)
                return false;
            if (m_plist.isContainer(*offset)) {
                const std::optional<BinaryPlist::Container> container = m_plist.container(*offset);
                if (!container || int(m_path.size()) >= m_maxDepth)
                    return false;
                m_state[index] = kOnPath;
                m_path.push_back(Frame{index, *container, 0, 0});
                return true;
            }
            height = m_state[index] = 0;
        }
        if (int(m_path.size()) + height > m_maxDepth)
            return false;
        noteChildHeight(height);
        return true;
    }

    void finishTop()
    {
        const Frame frame = m_path.back();
        m_path.pop_back();
        m_state[frame.object] = qint16(frame.childHeight + 1);
        noteChildHeight(frame.childHeight + 1);
    }

    void noteChildHeight(int height)
    {
        if (!m_path.empty())
            m_path.back().childHeight = std::max(m_path.back().childHeight, height);
    }

    const BinaryPlist& m_plist;
    const int m_maxDepth;
    // Per object: kUnvisited, kOnPath, or the height of a finished one.
    std::vector<qint16> m_state;
    std::vector<Frame> m_path;
};

bool binaryWithinLimit(const QByteArray& bytes, int maxDepth)
{
    BinaryPlist plist(bytes);
    return plist.readTrailer() && BinaryWalk(plist, maxDepth).run();
}

} // namespace

bool withinLimit(const QByteArray& bytes, int maxDepth)
{
    if (bytes.startsWith("bplist00"))
        return binaryWithinLimit(bytes, maxDepth);
    return xmlWithinLimit(bytes, maxDepth);
}

} // namespace PlistDepth

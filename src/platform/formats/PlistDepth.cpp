#include "platform/formats/PlistDepth.h"

#include "platform/formats/BinaryPlist.h"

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

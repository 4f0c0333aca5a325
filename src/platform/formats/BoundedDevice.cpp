#include "platform/formats/BoundedDevice.h"

#include <algorithm>
#include <cstring>

BoundedDevice::BoundedDevice(ReadAt read, qint64 size, std::stop_token stop)
    : m_read(std::move(read))
    , m_size(std::max<qint64>(size, 0))
    , m_stop(std::move(stop))
{
}

bool BoundedDevice::open(OpenMode mode)
{
    if (mode & WriteOnly)
        return false;
    return QIODevice::open(mode | ReadOnly | Unbuffered);
}

qint64 BoundedDevice::readData(char* data, qint64 maxSize)
{
    if (m_stop.stop_requested()) {
        m_stopped = true;
        return 0;
    }
    const qint64 at = pos();
    // A decoder may seek past the end (to skip a segment the file cuts short).
    const qint64 count = std::clamp<qint64>(maxSize, 0, std::max<qint64>(m_size - at, 0));
    if (count == 0)
        return 0;
    // Large reads go straight to the content; small ones through the window.
    if (count >= windowBytes)
        return m_read(data, count, at);
    if (at < m_windowAt || at + count > m_windowAt + m_window.size()) {
        m_window.resize(std::min(windowBytes, m_size - at));
        const qint64 got = m_read(m_window.data(), m_window.size(), at);
        m_window.truncate(std::max<qint64>(got, 0));
        m_windowAt = at;
        if (got < 0)
            return -1;
    }
    const qint64 given = std::min<qint64>(count, m_windowAt + m_window.size() - at);
    std::memcpy(data, m_window.constData() + (at - m_windowAt), std::size_t(std::max<qint64>(given, 0)));
    return std::max<qint64>(given, 0);
}

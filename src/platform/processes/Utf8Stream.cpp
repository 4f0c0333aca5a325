#include "platform/processes/Utf8Stream.h"

namespace {

// How many bytes a sequence starting with `lead` takes; 0 for a byte that starts none.
int sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    return 0;
}

// Where the sequence left unfinished at the end of `bytes` starts; its size when none is.
qsizetype unfinishedStart(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    // A sequence is at most 4 bytes, so its lead is among the last 3.
    for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: its lead is further back
        const int length = sequenceLength(byte);
        return length > back ? size - back : size;
    }
    return size;
}

} // namespace

QString Utf8Stream::feed(QByteArrayView bytes)
{
    m_held.append(bytes.data(), bytes.size());
    const qsizetype complete = unfinishedStart(m_held);
    const QString text = QString::fromUtf8(m_held.constData(), complete);
    m_held.remove(0, complete);
    return text;
}

QString Utf8Stream::finish()
{
    const QString text = QString::fromUtf8(m_held);
    m_held.clear();
    return text;
}

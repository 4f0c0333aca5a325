#pragma once

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

// The fuzzer's bytes, unowned, as Qt sees them.
inline QByteArray fuzzBytes(const uint8_t* data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The bytes cut into `count` parts at NUL bytes (missing parts are empty), for
// targets that read several texts at once.
inline QList<QByteArray> fuzzParts(const QByteArray& bytes, int count)
{
    QList<QByteArray> parts = bytes.split('\0');
    parts.resize(count);
    return parts;
}

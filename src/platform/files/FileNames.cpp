#include "platform/files/FileNames.h"

#include <QFile>

#include <algorithm>

namespace FileNames {

bool isFaithful(QByteArrayView raw)
{
    // An ASCII name always reads back to itself, which spares the decoding for
    // nearly every entry.
    const bool ascii = std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return true;
    const QByteArray bytes = raw.toByteArray();
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

} // namespace FileNames

#include "FuzzInput.h"

#include "platform/ScreenshotPlaces.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdlib>
#include <zlib.h>

namespace {

// The bytes with the checksum of each chunk made right: libpng drops a text chunk
// whose checksum is wrong before reading it, and neither it nor Qt is built with the
// fuzzer's coverage to show it the way past. Past the 8-byte signature, a chunk is
// its length, its type, its data and the checksum of type and data.
QByteArray withChunkChecksums(QByteArray png)
{
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (length > quint32(png.size() - at - 12))
            break;
        const auto* typeAndData = reinterpret_cast<const Bytef*>(png.constData() + at + 4);
        const quint32 sum = quint32(crc32(crc32(0, nullptr, 0), typeAndData, uInt(length + 4)));
        qToBigEndian(sum, png.data() + at + 8 + length);
        at += 12 + qsizetype(length);
    }
    return png;
}

} // namespace

// Any bytes, as a PNG file on the user's disk whose "Software" text is read to tell a
// screenshot: libpng through Qt's reader takes its header and the text chunks before
// its pixels (tEXt, compressed zTXt, international iTXt), and no pixels.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QByteArray png = withChunkChecksums(fuzzBytes(data, size));
    QFile file(folder.filePath(QStringLiteral("Screenshot.png")));
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(png) != png.size())
        std::abort();
    file.close();
    ScreenshotPlaces::isScreenCapture(file.fileName());
    return 0;
}

#include "FuzzInput.h"

#include "platform/places/ScreenshotPlaces.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdlib>
#include <zlib.h>

namespace {

// The chunks of the PNG at `at` with their checksums made right: libpng drops a text
// chunk whose checksum is wrong before reading it, and neither it nor Qt is built with
// the fuzzer's coverage to show it the way past. Past the 8-byte signature, a chunk is
// its length, its type, its data and the checksum of type and data.
void makeChecksumsRight(QByteArray& png, qsizetype at)
{
    at += 8;
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (length > quint32(png.size() - at - 12))
            break;
        const auto* typeAndData = reinterpret_cast<const Bytef*>(png.constData() + at + 4);
        const quint32 sum = quint32(crc32(crc32(0, nullptr, 0), typeAndData, uInt(length + 4)));
        qToBigEndian(sum, png.data() + at + 8 + length);
        at += 12 + qsizetype(length);
    }
}

// The bytes with the checksums made right in the PNG they start with and in those an
// icon holds further on (each where a PNG's signature stands), the last first so that
// a PNG within another's chunk is summed as it ends up.
QByteArray withChunkChecksums(QByteArray bytes)
{
    const QByteArray signature = QByteArrayLiteral("\x89PNG\r\n\x1a\n");
    for (qsizetype at = bytes.lastIndexOf(signature); at >= 0; at = at > 0 ? bytes.lastIndexOf(signature, at - 1) : -1)
        makeChecksumsRight(bytes, at);
    return bytes;
}

} // namespace

// Any bytes, as a PNG file on the user's disk whose "Software" text is read to tell a
// screenshot: libpng through Qt's reader takes its header and the text chunks before
// its pixels (tEXt, compressed zTXt, international iTXt), and no pixels. The check
// before it also walks the PNGs of an icon, which Qt tells by content.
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

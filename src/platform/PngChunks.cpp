#include "platform/PngChunks.h"

#include <QByteArray>
#include <QtEndian>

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

// Adds a text chunk of `length` bytes, read at the device's position, to the text
// held so far; false once that passes maxTextBytes.
bool addText(QIODevice& device, const QByteArray& type, qint64 length, qint64& held)
{
    if (length > maxTextBytes - held)
        return false;
    held += length;
    if (type == "tEXt")
        return true;
    const QByteArray data = device.read(length);
    const qsizetype compressedAt = compressedTextAt(type, data);
    if (compressedAt < 0 || compressedAt > data.size())
        return true;
    held += inflatedSize(data.sliced(compressedAt), maxTextBytes - held);
    return held <= maxTextBytes;
}

// Walks the chunks from `at`, each at least 12 bytes further on, to the end of the
// file or IEND.
bool chunksWithinBounds(QIODevice& device, qint64 at)
{
    const qint64 size = device.size();
    qint64 text = 0;
    while (at + headerBytes <= size) {
        if (!device.seek(at))
            return false;
        const QByteArray header = device.read(headerBytes);
        if (header.size() != headerBytes)
            return false;
        const qint64 length = qFromBigEndian<quint32>(header.constData());
        const QByteArray type = header.sliced(4);
        const qint64 end = at + headerBytes + length + checksumBytes;
        if (end > size)
            return type == "IDAT";
        if (isText(type) && !addText(device, type, length, text))
            return false;
        if (type == "IEND")
            return true;
        at = end;
    }
    return true;
}

} // namespace

bool withinBounds(QIODevice& device)
{
    if (device.isSequential())
        return false;
    const qint64 start = device.pos();
    if (device.peek(signature.size()) != signature)
        return true;
    const bool within = chunksWithinBounds(device, start + signature.size());
    return device.seek(start) && within;
}

} // namespace PngChunks

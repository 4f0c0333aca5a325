#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QtEndian>

#include <utility>
#include <zlib.h>

enum class JpegScan { baseline, progressive };

// A small JPEG whose frame header claims `width` × `height` pixels (up to 65,535
// each): a few kilobytes that a decoder would expand to gigabytes.
inline QByteArray jpegClaiming(quint16 width, quint16 height, JpegScan scan = JpegScan::baseline)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setProgressiveScanWrite(scan == JpegScan::progressive);
    writer.write(image);
    // The frame header: FF C0 (baseline) or C2 (progressive), length (2), precision
    // (1), height (2), width (2).
    const qsizetype frame = bytes.indexOf(scan == JpegScan::progressive ? QByteArrayLiteral("\xFF\xC2") : QByteArrayLiteral("\xFF\xC0"));
    if (frame >= 0) {
        bytes[frame + 5] = char(height >> 8);
        bytes[frame + 6] = char(height & 0xff);
        bytes[frame + 7] = char(width >> 8);
        bytes[frame + 8] = char(width & 0xff);
    }
    return bytes;
}

// A PNG of one grey pixel with `chunks` (type, data) before its image data, each
// chunk's checksum right.
inline QByteArray pngWith(const QList<std::pair<QByteArray, QByteArray>>& chunks)
{
    const auto chunk = [](const QByteArray& type, const QByteArray& data) {
        QByteArray bytes(4, '\0');
        qToBigEndian(quint32(data.size()), bytes.data());
        bytes += type + data;
        const QByteArray summed = type + data;
        const uLong sum = crc32(0, reinterpret_cast<const Bytef*>(summed.constData()), uInt(summed.size()));
        QByteArray checksum(4, '\0');
        qToBigEndian(quint32(sum), checksum.data());
        return bytes + checksum;
    };
    QByteArray header(13, '\0');
    qToBigEndian(quint32(1), header.data());
    qToBigEndian(quint32(1), header.data() + 4);
    header[8] = 8; // bits per sample; grey, no interlace
    QByteArray png = QByteArrayLiteral("\x89PNG\r\n\x1a\n") + chunk("IHDR", header);
    for (const auto& [type, data] : chunks)
        png += chunk(type, data);
    return png + chunk("IDAT", qCompress(QByteArray(2, '\0')).mid(4)) + chunk("IEND", {});
}

// A zlib stream of `bytes` bytes of one letter: a few kilobytes per 8 MB.
inline QByteArray deflatedLetters(qsizetype bytes)
{
    return qCompress(QByteArray(bytes, 'a'), 9).mid(4); // qCompress puts the length first
}

// A PNG of a few hundred bytes whose text chunk claims `length` bytes: libpng
// allocates what a chunk claims before reading it.
inline QByteArray pngClaimingText(quint32 length)
{
    QByteArray png = pngWith({{"tEXt", QByteArrayLiteral("Software\0gnome-screenshot")}});
    const qsizetype text = png.indexOf("tEXt") - 4;
    qToBigEndian(length, png.data() + text);
    return png;
}

// A PNG of `count` compressed text chunks of 7.9 MB each, 8 KB in the file: libpng
// inflates each up to 8 MB and holds all of them.
inline QByteArray pngWithCompressedText(int count)
{
    const QByteArray stream = deflatedLetters(7'900'000);
    QList<std::pair<QByteArray, QByteArray>> chunks;
    for (int i = 0; i < count; ++i)
        chunks.append({"zTXt", "Comment" + QByteArray::number(i) + QByteArrayLiteral("\0\0") + stream});
    return pngWith(chunks);
}

#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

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

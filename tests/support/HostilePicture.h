#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// A small JPEG whose frame header claims `width` × `height` pixels (up to 65,535
// each): a few kilobytes that a decoder would expand to gigabytes.
inline QByteArray jpegClaiming(quint16 width, quint16 height)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    // The baseline frame header: FF C0, length (2), precision (1), height (2), width (2).
    const qsizetype frame = bytes.indexOf(QByteArrayLiteral("\xFF\xC0"));
    if (frame >= 0) {
        bytes[frame + 5] = char(height >> 8);
        bytes[frame + 6] = char(height & 0xff);
        bytes[frame + 7] = char(width >> 8);
        bytes[frame + 8] = char(width & 0xff);
    }
    return bytes;
}

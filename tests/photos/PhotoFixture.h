#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>

#include <optional>

// Pictures the photo tests write: made with QImage, with an EXIF block of our own
// where a test needs a capture date or an orientation.
namespace PhotoFixture {

// A picture with a bright left half, so that turning it shows.
inline QImage picture(int width, int height, QColor left = Qt::white, QColor right = Qt::darkBlue)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(right);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, left);
    painter.setPen(Qt::red);
    for (int y = 0; y < height; y += 7)
        painter.drawLine(0, y, width, y / 2);
    return image;
}

inline void appendShort(QByteArray& b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); }
inline void appendLong(QByteArray& b, quint32 v)
{
    appendShort(b, quint16(v & 0xffff));
    appendShort(b, quint16(v >> 16));
}
inline void appendEntry(QByteArray& b, quint16 tag, quint16 type, quint32 count, quint32 value)
{
    appendShort(b, tag);
    appendShort(b, type);
    appendLong(b, count);
    appendLong(b, value);
}

// An EXIF block ("Exif\0\0", little-endian TIFF): IFD0 with the orientation, and
// an EXIF IFD with DateTimeOriginal.
inline QByteArray exifBlock(std::optional<int> orientation, std::optional<QByteArray> taken)
{
    QByteArray tiff("II*\0", 4);
    appendLong(tiff, 8);
    const quint16 ifd0Entries = quint16((orientation ? 1 : 0) + (taken ? 1 : 0));
    const quint32 exifIfd = 8 + 2 + 12 * ifd0Entries + 4;
    const quint32 textAt = exifIfd + 2 + 12 + 4;
    appendShort(tiff, ifd0Entries);
    if (orientation)
        appendEntry(tiff, 0x0112, 3, 1, quint32(*orientation));
    if (taken)
        appendEntry(tiff, 0x8769, 4, 1, exifIfd);
    appendLong(tiff, 0);
    if (taken) {
        const QByteArray text = *taken + '\0';
        appendShort(tiff, 1);
        appendEntry(tiff, 0x9003, 2, quint32(text.size()), textAt);
        appendLong(tiff, 0);
        tiff.append(text);
    }
    return QByteArray("Exif\0\0", 6) + tiff;
}

inline QByteArray jpeg(const QImage& image, int quality = 90)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

// A JPEG with the EXIF block placed right after its start marker.
inline QByteArray jpegWithExif(const QImage& image, const QByteArray& exif)
{
    const QByteArray plain = jpeg(image);
    const int length = int(exif.size()) + 2;
    QByteArray segment("\xff\xe1", 2);
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(exif);
    return plain.left(2) + segment + plain.mid(2);
}

inline void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

} // namespace PhotoFixture

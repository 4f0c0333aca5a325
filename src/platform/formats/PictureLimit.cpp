#include "platform/formats/PictureLimit.h"

#include <QtGlobal>

#include <algorithm>

namespace PictureLimit {

namespace {

// Qt's own limit on one picture it decodes, by default.
constexpr qint64 qtAllocationLimit = qint64(128) << 20;

qint64 pixelBytes(QSize size)
{
    return size.isValid() ? qint64(size.width()) * size.height() * 4 : 0;
}

// The size Qt's JPEG reader has libjpeg decode to for `scaled`: the stored size
// divided by 1, 2, 4 or 8, the largest divisor that leaves it no smaller.
QSize jpegDecodedSize(QSize stored, QSize scaled)
{
    if (!scaled.isValid() || scaled.isEmpty() || scaled == stored)
        return stored;
    const int most = std::min(stored.width() / scaled.width(), stored.height() / scaled.height());
    const int divisor = most >= 8 ? 8 : most >= 4 ? 4 : most >= 2 ? 2 : 1;
    return QSize((stored.width() + divisor - 1) / divisor, (stored.height() + divisor - 1) / divisor);
}

} // namespace

bool allows(QSize stored)
{
    return !stored.isValid() || qint64(stored.width()) * stored.height() <= maxPixels;
}

qint64 decodingBytes(const QByteArray& format, QSize stored, QSize scaled, const std::optional<JpegFrame::Frame>& jpeg)
{
    if (!stored.isValid() || stored.isEmpty())
        return qtAllocationLimit;
    const QSize given = scaled.isValid() && !scaled.isEmpty() ? scaled : stored;
    if (format != "jpeg")
        return pixelBytes(stored) + (given == stored ? 0 : pixelBytes(given));
    const QSize decoded = jpegDecodedSize(stored, given);
    qint64 bytes = pixelBytes(decoded) + (given == decoded ? 0 : pixelBytes(given));
    if (jpeg && jpeg->components.size() == 1 && given != decoded)
        bytes += pixelBytes(decoded) / 2; // grey, a byte a pixel, scaled through a copy in colour, and back
    if (!jpeg)
        bytes += qint64(stored.width()) * stored.height() * 3 * 2;
    else if (jpeg->wholeCoefficients)
        bytes += jpeg->coefficientBytes();
    return bytes;
}

} // namespace PictureLimit

#pragma once

#include "platform/formats/JpegFrame.h"

#include <QByteArray>
#include <QSize>

#include <optional>

// Pictures are measured from their header before anything is decoded: a few
// kilobytes can claim 45,000 × 45,000 pixels, whose decoding takes seconds and
// gigabytes. One that claims more than any camera or scanner makes is left out.
namespace PictureLimit {

inline constexpr qint64 maxPixels = 200'000'000;

// What all the decoding of photos may hold at once, however many threads decode
// (the DecodingBudget of Pools): a 40-megapixel progressive photo needs 240 MB.
inline constexpr qint64 decodingBudget = qint64(256) << 20;

// Whether a picture whose header gives `stored` may be decoded: its size is not known
// (the decoder's own allocation limit then applies) or its pixels are within maxPixels.
bool allows(QSize stored);

// What decoding a picture of `format` (as QImageReader names it) stored at `stored`
// to `scaled` holds at its peak, by what its header says: the picture it gives, 4
// bytes a pixel, and
// - for a JPEG, the picture the decoder gives at its own reduced scale (a half, a
//   quarter, an eighth), which Qt then scales to `scaled` (a grey one, a byte a pixel,
//   through a copy in colour: counted as 6 bytes a pixel), and every coefficient of
//   the picture where `jpeg` says they are all kept (a JPEG whose frame could not be
//   read counts as one that keeps them, in three components at full size);
// - for any other format, the whole picture at its stored size, decoded before it
//   is scaled (for an icon, the size of the picture its entry holds, which Qt
//   decodes whole whatever the icon's directory says: PngChunks::Checked).
// A picture of no known size counts as the largest Qt's own allocation limit lets
// through.
qint64 decodingBytes(const QByteArray& format, QSize stored, QSize scaled, const std::optional<JpegFrame::Frame>& jpeg);

} // namespace PictureLimit

#pragma once

#include <QSize>

// Pictures are measured from their header before anything is decoded: a few
// kilobytes can claim 45,000 × 45,000 pixels, whose decoding takes seconds and
// gigabytes. One that claims more than any camera or scanner makes is left out.
namespace PictureLimit {

inline constexpr qint64 maxPixels = 200'000'000;

// Whether a picture whose header gives `stored` may be decoded: its size is not known
// (the decoder's own allocation limit then applies) or its pixels are within maxPixels.
bool allows(QSize stored);

} // namespace PictureLimit

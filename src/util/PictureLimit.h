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

// libjpeg holds all of a progressive JPEG's coefficients while it decodes, at full
// size whatever scale is asked: a file of a few kilobytes claiming 14,000 × 14,000
// pixels takes over a gigabyte and seconds, within maxPixels. This caps what one
// decode may hold to 256 MB (a 40-megapixel progressive photo needs 240), through
// libjpeg's own JPEGMEM; a picture that needs more fails to decode. It changes the
// environment: call it before any thread starts. The cap is ours alone: what the
// desktop opens for the user starts without it (Desktop::userProgramEnvironment).
void boundDecoderMemory();

} // namespace PictureLimit

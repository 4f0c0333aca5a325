#pragma once

namespace DecoderMemory {

// libjpeg holds all of a progressive JPEG's coefficients while it decodes, at full
// size whatever scale is asked: a file of a few kilobytes claiming 14,000 × 14,000
// pixels takes over a gigabyte and seconds, within PictureLimit::maxPixels. This caps
// what one decode may hold to 256 MB, through libjpeg's own JPEGMEM, for every decoder
// of the app, the photo analysis' (which also keeps to the decoding budget) and those
// of the previews and icons; a picture that needs more fails to decode. It changes the
// environment: call it before any thread starts. The cap is ours alone: what the
// desktop opens for the user starts with the user's own JPEGMEM, or none
// (Desktop::setOwnVariable).
void bound();

} // namespace DecoderMemory

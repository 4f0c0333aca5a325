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
//
// It also has every allocation of 4 MB or more, a decoded picture's, mapped on its own
// and given back when freed: left to itself, the C library raises that threshold to
// the largest block freed so far (up to 32 MB), and keeps the pictures freed since in
// each decoding thread's heap: 16 animated WebPs decoded within a budget of 256 MB
// held 314 MB, 140 MB with the threshold fixed.
void bound();

} // namespace DecoderMemory

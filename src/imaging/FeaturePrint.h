#pragma once

#include <QByteArray>

#include <optional>

class QImage;

// The feature print of a picture: a short description of what it shows, so that
// look-alike pictures (re-encoded, resized, blurred, brightened, slightly cropped,
// shifted or turned) lie close together and unrelated ones far apart once the
// print is scaled to unit length.
//
// Ours is read from the picture as 64 × 64 cells of luma and chroma, seen through
// a window that fades the outer 40 % of each side, so that what a crop or a small
// shift adds or removes at the edges counts little. It joins four parts, each
// scaled to unit length and given equal weight, colour less:
// - layout: the 4 × 4 lowest frequencies (DCT) of the luma without the constant
//   term, where light and dark lie;
// - edges: the luma gradients of 5 × 5 regions by 8 orientations, each region
//   scaled to its share of the picture's detail, so that the shapes inside an
//   outline count and not only the outline;
// - texture: spectrum magnitudes (DFT) of the luma up to 5 cycles across the
//   picture, the lowest left to the layout, which say how fine the detail is and
//   which way it runs wherever it lies, so that a view moved by a tenth of the
//   picture stays close;
// - colour: the 4 × 4 lowest frequencies of both chroma planes with their
//   constant terms, weighted by how colourful the picture is and small enough
//   that a grey copy of a colour picture stays near it, while the same drawing
//   in other colours does not.
// Without the luma constant the print is blind to brightness, and with each part
// at unit length to contrast.
namespace FeaturePrint {

enum class ElementType { float32 = 1, float64 = 2 };

// The raw print: consecutive numbers of one element type.
struct Observation
{
    int elementType = int(ElementType::float32);
    QByteArray data;
};

inline constexpr int layoutLength = 4 * 4 - 1;
inline constexpr int edgeLength = 5 * 5 * 8;
// 6 × 11 frequency pairs, less the 6 that mirror others and the 4 of the lowest ring.
inline constexpr int textureLength = 6 * 11 - 6 - 4;
inline constexpr int colourLength = 2 * 4 * 4;
inline constexpr int length = layoutLength + edgeLength + textureLength + colourLength;

// The print of an upright picture; nothing for an empty picture or one of a
// single flat tone.
std::optional<Observation> of(const QImage& image);

} // namespace FeaturePrint

#pragma once

#include <QByteArray>

#include <optional>

class QImage;

// The feature print of a picture: a short description of what it shows, so that
// look-alike pictures (re-encoded, resized, blurred, brightened, slightly shifted,
// turned or cropped) lie close together and unrelated ones far apart once the
// print is scaled to unit length.
//
// Ours: the picture as 32 × 32 luma cells (area averages), its orthonormal 2-D
// DCT, and the 6 × 6 lowest frequencies without the constant term: 35 numbers.
// Dropping the constant term makes the print blind to brightness, scaling to unit
// length blind to contrast, and the low frequencies keep only the layout of light
// and dark, which noise, blur and compression hardly touch.
namespace FeaturePrint {

enum class ElementType { float32 = 1, float64 = 2 };

// The raw print: consecutive numbers of one element type.
struct Observation
{
    int elementType = int(ElementType::float32);
    QByteArray data;
};

inline constexpr int cells = 32;
inline constexpr int frequencies = 6;
inline constexpr int length = frequencies * frequencies - 1;

// The print of an upright picture; nothing for an empty one.
std::optional<Observation> of(const QImage& image);

} // namespace FeaturePrint

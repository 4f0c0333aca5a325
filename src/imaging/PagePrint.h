#pragma once

#include <optional>
#include <vector>

class QImage;

// The layout print of a page: where a picture of paper (a scan or a photograph of
// a letter, an invoice, a form, a receipt) holds its ink, fine enough to tell one
// text from another. The feature print sees such a page as grey blocks on white,
// so different pages of one kind lie close in it; two pictures that are pages join
// only when their layout prints agree as well.
//
// A page is a flat, light, nearly colourless background with dark marks on it.
// Its ink is measured against the paper's own tone, so a grey cast, a dimmer scan
// or noise change little; the page is turned upright by the angle that lines its
// ink up into the sharpest rows, and placed by the centre and spread of its ink,
// so a turn of a degree or two, a shift and a crop of the margins change little.
// The print joins, each scaled to unit length less its mean:
// - the ink of 64 × 32 cells over the page, where the words and the gaps fall;
// - the ink of 192 rows, where the lines of text, the rules and the gaps between
//   paragraphs lie;
// - the ink of 96 columns, where the lines start and end and the columns stand.
namespace PagePrint {

inline constexpr int length = 64 * 32 + 192 + 96;

// The squared distance under which two prints are one page.
inline constexpr float sameLimit = 0.42f * 0.42f;

// The unit-length print of an upright picture; nothing when it shows no page.
std::optional<std::vector<float>> of(const QImage& picture);

// Whether the picture shows a page, by the test `of` applies.
bool showsPage(const QImage& picture);

// The squared distance of two prints; infinite when either is empty or their
// lengths differ.
float apart(const std::vector<float>& a, const std::vector<float>& b);

// Whether two pictures may be one page: pictures that are no page (no print) as
// far as this print knows; a page and a picture that is none never; two pages
// when their prints agree.
bool samePage(const std::vector<float>& a, const std::vector<float>& b);

} // namespace PagePrint

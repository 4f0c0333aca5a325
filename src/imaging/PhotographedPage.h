#pragma once

#include <QImage>

#include <vector>

// The page of paper a phone photograph shows, as a scanner would have seen it: a
// photo of a letter lying on a desk, in warm indoor light, half in a hand's shadow,
// taken from above its foot, is a picture whose page fills only a tilted trapezium
// of it and whose paper is neither white nor evenly lit, so the layout print finds
// no page in it. Here the page is found and made flat again:
// - the paper is what has the colour of the brightest part of the picture (the
//   light itself, which white paper sends back), whatever its brightness: a shadow
//   darkens paper but leaves its colour, a wooden desk has a colour of its own;
// - the largest such region, with what it encloses (the text), is the page when it
//   fills the quadrilateral through its four outermost corners;
// - that quadrilateral is drawn as an upright rectangle of the same mean sides;
// - every channel is divided by the paper's own tone around each point, so shadows
//   and the light's colour are gone and the paper is white again.
//
// The picture is the thumbnail the prints are made from: nothing is read or
// decoded here, and the page found is never larger than that thumbnail.
namespace PhotographedPage {

// The page, upright and evenly lit; null when the picture shows none.
QImage of(const QImage& picture);

inline constexpr int printSide = 16;
// The cells, then the page's shape: the logarithm of its width over its height.
inline constexpr int printLength = printSide * printSide + 1;

// The squared distance of the cells under which two prints may be one page. A
// phone photo of a page lies within it of the page's scan (0.16 to 0.39 for pages
// photographed in shadow, warm light and perspective on a desk at once), and so do
// other pages of the same layout: the print only proposes, the detail decides.
inline constexpr float alikeLimit = 0.42f * 0.42f;
// How far apart the shapes of one page may lie: a quarter (a page in perspective
// keeps its shape within a few hundredths; a receipt is no letter).
inline constexpr float shapeLimit = 0.22f;

// Where the page a picture shows holds its ink, coarsely: the ink of printSide ×
// printSide cells over the page found, less its mean, at unit length, and its
// shape. Empty when no page is found, or what is found is no page of paper once
// its light is flat.
std::vector<float> printOf(const QImage& picture);

// The squared distance of two prints' cells; infinite when either is empty or
// their shapes lie further apart than shapeLimit.
float apart(const std::vector<float>& a, const std::vector<float>& b);

} // namespace PhotographedPage

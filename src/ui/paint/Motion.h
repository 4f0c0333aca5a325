#pragma once

#include <QEasingCurve>

// The timing curves of the kit's animations.
namespace Motion {

// Cubic Bézier ease-out (0, 0, 0.58, 1).
QEasingCurve easeOut();
// Cubic Bézier ease-in-out (0.42, 0, 0.58, 1).
QEasingCurve easeInOut();

// A damped spring of response 0.3 s and damping fraction 0.7, settled (to
// within 0.02 %) after `springDurationMs`; it overshoots its target by about 5 %.
QEasingCurve spring();
constexpr int springDurationMs = 600;

} // namespace Motion

/*
 * Builds the kit's easing curves: two cubic Béziers from (0, 0) to (1, 1), and a spring whose
 * custom function evaluates a damped oscillator's step response over springDurationMs.
 */
#include "ui/paint/Motion.h"

#include <QPointF>

#include <cmath>
#include <numbers>

namespace Motion {

namespace {

QEasingCurve cubicBezier(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment starts at (0, 0) implicitly; the two control points shape it and it ends at (1,
    // 1).
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

// Step response of an under-damped spring, as a function of the animation's progress.
qreal springProgress(qreal progress)
{
    if (progress >= 1.0)
        return 1.0;
    constexpr qreal response = 0.3;
    constexpr qreal damping = 0.7;
    // omega = 2π / 0.3 ≈ 20.94 rad/s, and with damping 0.7 dampedOmega ≈ 20.94 × √0.51 ≈ 14.96
    // rad/s.
    const qreal omega = 2 * std::numbers::pi / response;
    const qreal dampedOmega = omega * std::sqrt(1 - damping * damping);
    // Progress maps to seconds: progress 0.5 of 600 ms is t = 0.3 s.
    const qreal t = progress * springDurationMs / 1000.0;
    const qreal decay = std::exp(-damping * omega * t);
    return 1 - decay * (std::cos(dampedOmega * t) + damping * omega / dampedOmega * std::sin(dampedOmega * t));
}

} // namespace

QEasingCurve easeOut() { return cubicBezier(QPointF(0, 0), QPointF(0.58, 1)); }

QEasingCurve easeInOut() { return cubicBezier(QPointF(0.42, 0), QPointF(0.58, 1)); }

QEasingCurve spring()
{
    QEasingCurve curve;
    curve.setCustomType(springProgress);
    return curve;
}

} // namespace Motion

#include "ui/paint/Tilt.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace Tilt {

bool isFlat(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("--shots"));
}

bool isFlat()
{
    return isFlat(QCoreApplication::arguments());
}

QTransform transform(const QSizeF& size, bool flat)
{
    if (flat || size.isEmpty())
        return {};
    constexpr qreal angle = 0.13962634015954636; // 8 degrees
    const qreal axisLength = std::hypot(1.0, 0.4);
    const qreal ux = 1.0 / axisLength;
    const qreal uy = -0.4 / axisLength;
    const qreal c = std::cos(angle);
    const qreal s = std::sin(angle);

    // Rotation of the plane z = 0 (x right, y down, z towards the viewer).
    const qreal r00 = c + (1 - c) * ux * ux;
    const qreal r01 = (1 - c) * ux * uy;
    const qreal r10 = (1 - c) * uy * ux;
    const qreal r11 = c + (1 - c) * uy * uy;
    const qreal r20 = -s * uy;
    const qreal r21 = s * ux;

    // Perspective 1: the eye stands one box size in front of the plane.
    const qreal distance = std::max(size.width(), size.height());
    const QTransform rotation(r00, r10, -r20 / distance,
                              r01, r11, -r21 / distance,
                              0, 0, 1);
    const QPointF centre(size.width() / 2, size.height() / 2);
    return QTransform::fromTranslate(-centre.x(), -centre.y()) * rotation
           * QTransform::fromTranslate(centre.x(), centre.y());
}

} // namespace Tilt

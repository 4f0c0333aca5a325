#pragma once

#include <QPainterPath>
#include <QRectF>

#include <algorithm>

// The kit's rounded shapes. The platform's continuous corners are drawn as
// circular ones.
namespace Shapes {

inline QPainterPath roundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A rectangle with fully rounded ends.
inline QPainterPath capsule(const QRectF& rect)
{
    return roundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

} // namespace Shapes

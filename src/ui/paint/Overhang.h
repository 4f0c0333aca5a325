#pragma once

#include <QGraphicsEffect>

#include <functional>

class QPainter;

// Lets a widget paint past its own rectangle (shadows, glow rings, tilt and
// growth on hover) without taking more room in its layout, the way a drop
// shadow does not move its neighbours. The painter given to `paint` is in the
// widget's own coordinates and may draw up to `margin` outside them; the
// widget's paintEvent is not used while the effect is installed.
class Overhang : public QGraphicsEffect
{
    Q_OBJECT

public:
    using Paint = std::function<void(QPainter&)>;

    Overhang(qreal margin, Paint paint, QObject* parent = nullptr);

    void setMargin(qreal margin);
    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    qreal m_margin;
    Paint m_paint;
};

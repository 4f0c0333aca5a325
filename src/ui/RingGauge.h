#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

class Overhang;

// A fraction from 0 to 1 drawn as an arc that starts at twelve o'clock and grows
// clockwise over a faint full-circle track. The ring is the circle that fits the
// widget; its strokes are centred on that circle, so half a line width reaches
// past the widget's edges. A change of the value that shows animates; one that
// moves the arc's end by less than half a pixel repaints nothing, so a gauge fed
// the same figure every few seconds stays idle. Callers lay their own text over it.
class RingGauge : public QWidget
{
    Q_OBJECT

public:
    static constexpr int animationMs = 600;

    explicit RingGauge(QWidget* parent = nullptr);
    RingGauge(double value, const QColor& tint, qreal lineWidth, QWidget* parent = nullptr);

    double value() const { return m_value; }
    // A visible gauge moves its arc to the new value; a hidden one jumps there.
    void setValue(double value);

    QColor tint() const { return m_tint; }
    void setTint(const QColor& tint);

    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width);

    // Where the arc ends now, as a fraction of the circle (0.001 to 1).
    double arcEnd() const { return m_arcEnd; }
    bool isAnimating() const { return m_animation.state() == QAbstractAnimation::Running; }

private:
    static double arcEndFor(double value);
    // Whether moving the arc's end from `from` to `to` changes what is drawn.
    bool shows(double from, double to) const;
    QRectF ringRect() const;
    void paintRing(QPainter& painter) const;

    double m_value = 0;
    QColor m_tint = Qt::white;
    qreal m_lineWidth = 8;
    double m_arcEnd = arcEndFor(0);
    double m_drawnEnd = m_arcEnd; // where the arc ended when last painted
    QVariantAnimation m_animation;
    Overhang* m_overhang;
};

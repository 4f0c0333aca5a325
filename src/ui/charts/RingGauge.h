#pragma once

#include "ui/charts/RingImage.h"

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <optional>

class Overhang;

// A fraction from 0 to 1 drawn as an arc that starts at twelve o'clock and grows
// clockwise over a faint full-circle track. The ring is the circle that fits the
// widget; its strokes are centred on that circle, so half a line width reaches
// past the widget's edges. A change of the value that shows animates, with a frame
// for every two pixels the arc's end travels; a move of a pixel or two is drawn at
// once, and one of less than half a pixel repaints nothing, so a gauge fed a
// figure that barely moves every few seconds stays nearly idle. Callers lay their
// own text over it.
class RingGauge : public QWidget
{
    Q_OBJECT

public:
    static constexpr int animationMs = 600;
    // A move of the arc's end shorter than this many pixels is drawn at once.
    static constexpr double jumpPixels = 3;
    // At most one frame for every two pixels the arc's end travels, and at most this many.
    static constexpr double pixelsPerFrame = 2;
    static constexpr int maxFrames = 36;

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
    bool isAnimating() const { return m_frames.isActive(); }
    // The frames the running animation draws in all, 0 when none runs.
    int animationFrames() const { return isAnimating() ? m_frameCount : 0; }

private:
    static double arcEndFor(double value);
    // How many pixels the arc's end travels from `from` to `to`.
    double travel(double from, double to) const;
    QRectF ringRect() const;
    void nextFrame();
    void paintRing(QPainter& painter);

    double m_value = 0;
    QColor m_tint = Qt::white;
    qreal m_lineWidth = 8;
    double m_arcEnd = arcEndFor(0);
    double m_drawnEnd = m_arcEnd; // where the arc ended when last painted
    // The animation: from where to where, in how many frames, and how many are drawn.
    double m_from = m_arcEnd;
    double m_to = m_arcEnd;
    int m_frameCount = 0;
    int m_frame = 0;
    QTimer m_frames;
    // The ring's shape, until its size, place or colours change, and its picture
    // as last drawn, until its arc changes too.
    std::optional<RingImage> m_shape;
    QImage m_picture;
    Overhang* m_overhang;
};

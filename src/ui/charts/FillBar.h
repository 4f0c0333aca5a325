#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// A bar that shows a share: a capsule filled from the left, over a capsule
// track across the whole bar (none when the track is transparent). The fill is
// never narrower than a minimum, so that a share of 0 still shows a stub.
class FillBar : public QWidget
{
    Q_OBJECT

public:
    FillBar(const QColor& fill, const QColor& track, qreal height, QWidget* parent = nullptr);

    QColor fill() const { return m_fill; }
    void setFill(const QColor& fill);

    // The share filled, 0 to 1 (values past either end are held at it).
    qreal share() const { return m_share; }
    void setShare(qreal share);
    // In points.
    void setMinimumFill(qreal width);
    // The filled width at the current size.
    qreal fillWidth() const;

    // A bar in `bar` filled `fillWidth` from the left.
    static void paint(QPainter& painter, const QRectF& bar, qreal fillWidth, const QColor& fill,
                      const QColor& track);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    QColor m_track;
    qreal m_share = 0;
    qreal m_minimumFill = 0;
};

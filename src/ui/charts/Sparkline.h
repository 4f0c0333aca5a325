#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

class QPainter;

// A small filled line chart of fractions (oldest first) that fills its frame:
// a value of 1 or more is on the top edge, 0 on the bottom edge.
class Sparkline : public QWidget
{
    Q_OBJECT

public:
    explicit Sparkline(QWidget* parent = nullptr);
    Sparkline(const QList<double>& values, const QColor& tint, QWidget* parent = nullptr);

    QList<double> values() const { return m_values; }
    void setValues(const QList<double>& values);

    QColor tint() const { return m_tint; }
    void setTint(const QColor& tint);

    // The filled line through `points`: a 2-point line in the tint over the area
    // it closes with the bottom edge from `right` back to `left`, fading from 35 %
    // of the tint at the top to nothing at `bottom`.
    static void paintLine(QPainter& painter, const QList<QPointF>& points, qreal left, qreal right, qreal bottom,
                          const QColor& tint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QPointF> points() const;

    QList<double> m_values;
    QColor m_tint = Qt::white;
    QImage m_picture; // until the values, tint or size change
};

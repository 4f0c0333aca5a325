/*
 * Draws the values as a line spaced evenly across the widget's width, with a fading fill beneath
 * it. setValues skips the repaint when the list is unchanged, so values that are set again and
 * again stay idle.
 */
#include "ui/Sparkline.h"

#include "ui/Theme.h"

#include <QPainter>
#include <QPainterPath>

Sparkline::Sparkline(QWidget* parent)
    : QWidget(parent)
{
}

Sparkline::Sparkline(const QList<double>& values, const QColor& tint, QWidget* parent)
    : QWidget(parent)
    , m_values(values)
    , m_tint(tint)
{
}

void Sparkline::setValues(const QList<double>& values)
{
    if (values == m_values)
        return;
    m_values = values;
    update();
}

void Sparkline::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

void Sparkline::paintLine(QPainter& painter, const QList<QPointF>& points, qreal left, qreal right, qreal bottom,
                          const QColor& tint)
{
    if (points.isEmpty())
        return;
    QPainterPath line(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        line.lineTo(points[i]);
    QPainterPath area = line;
    // Running the line down to the bottom corners closes the area under it. The gradient fades
    // from 35% tint at the widget's top edge to clear at its bottom, whatever the line's height.
    area.lineTo(right, bottom);
    area.lineTo(left, bottom);
    area.closeSubpath();

    QLinearGradient fill(0, 0, 0, bottom);
    fill.setColorAt(0, Theme::withOpacity(tint, 0.35));
    fill.setColorAt(1, Theme::withOpacity(tint, 0));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(area, fill);
    painter.strokePath(line, QPen(tint, 2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.restore();
}

void Sparkline::paintEvent(QPaintEvent*)
{
    if (m_values.isEmpty())
        return;
    const qreal w = width();
    const qreal h = height();
    const qsizetype n = m_values.size();
    // Example: 5 values in 200 pixels give a step of 50 and points at x = 0, 50, 100, 150 and 200;
    // a single value sits at x = 0.
    const qreal step = n > 1 ? w / qreal(n - 1) : w;
    QList<QPointF> points;
    for (qsizetype i = 0; i < n; ++i)
        points.append(QPointF(qreal(i) * step, h - qMin(m_values[i], 1.0) * h));
    QPainter painter(this);
    paintLine(painter, points, 0, w, h, m_tint);
}

#include "moc_Sparkline.cpp"

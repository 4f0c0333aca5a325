/*
 * Draws fractions as a filled line spread across the whole widget. The image is rasterised by
 * SparklineImage::draw and cached in m_picture. The cache is cleared when the values or tint
 * change, and it is redrawn when the widget's pixel size or device ratio no longer matches.
 * paintEvent copies the cached image onto the widget band by band. The static paintLine does the
 * same kind of drawing with QPainter paths for callers such as LineChart.
 */
#include "ui/charts/Sparkline.h"

#include "ui/charts/AccessibleChart.h"
#include "ui/charts/SparklineImage.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/RasterBands.h"
#include "ui/paint/Theme.h"

#include <QPainter>
#include <QPainterPath>

Sparkline::Sparkline(QWidget* parent)
    : QWidget(parent)
{
    AccessibleKit::describe<Sparkline>(&AccessibleChart::sparkline);
}

Sparkline::Sparkline(const QList<double>& values, const QColor& tint, QWidget* parent)
    : QWidget(parent)
    , m_values(values)
    , m_tint(tint)
{
    AccessibleKit::describe<Sparkline>(&AccessibleChart::sparkline);
}

void Sparkline::setValues(const QList<double>& values)
{
    // Equal values neither clear the cache nor repaint.
    if (values == m_values)
        return;
    // No event for a reader: the line moves with live figures every second, and a
    // reader would break into whatever it says to tell each move. It reads the
    // values as they are when asked.
    m_values = values;
    // A null picture makes the next paintEvent rasterise again.
    m_picture = {};
    update();
}

void Sparkline::setTint(const QColor& tint)
{
    m_tint = tint;
    m_picture = {};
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
    area.lineTo(right, bottom);
    area.lineTo(left, bottom);
    area.closeSubpath();

    // The gradient runs from y 0, not from the line's highest point, down to bottom.
    QLinearGradient fill(0, 0, 0, bottom);
    fill.setColorAt(0, Theme::withOpacity(tint, 0.35));
    fill.setColorAt(1, Theme::withOpacity(tint, 0));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(area, fill);
    painter.strokePath(line, QPen(tint, 2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.restore();
}

QList<QPointF> Sparkline::points() const
{
    const qreal w = width();
    const qreal h = height();
    const qsizetype n = m_values.size();
    // Five values across 200 px give a step of 50, at x = 0, 50, …, 200; a single value sits at x
    // 0.
    const qreal step = n > 1 ? w / qreal(n - 1) : w;
    QList<QPointF> points;
    for (qsizetype i = 0; i < n; ++i)
        points.append(QPointF(qreal(i) * step, h - qMin(m_values[i], 1.0) * h));
    return points;
}

void Sparkline::paintEvent(QPaintEvent*)
{
    // With no values nothing is painted and the cache is left as it is.
    if (m_values.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    // A 100 by 30 widget at ratio 2 needs a 200 by 60 picture.
    const QSize pixels = size() * ratio;
    if (m_picture.isNull() || m_picture.size() != pixels || m_picture.devicePixelRatio() != ratio)
        m_picture = SparklineImage::draw(points(), width(), height(), m_tint, pixels, ratio);
    QPainter painter(this);
    RasterBands::forEach(painter, rect(), RasterBands::plainLines, [&](const QRect& band) {
        // Each band is given in logical coordinates; scaling it by the ratio picks out the
        // matching device pixels of the picture.
        painter.drawImage(band, m_picture, QRectF(QPointF(band.topLeft()) * ratio, QSizeF(band.size()) * ratio));
    });
}

#include "moc_Sparkline.cpp"

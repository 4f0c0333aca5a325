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

void Sparkline::paintEvent(QPaintEvent*)
{
    if (m_values.isEmpty())
        return;
    const qreal w = width();
    const qreal h = height();
    const qsizetype n = m_values.size();
    const qreal step = n > 1 ? w / qreal(n - 1) : w;
    const auto point = [&](qsizetype i) { return QPointF(qreal(i) * step, h - qMin(m_values[i], 1.0) * h); };

    QPainterPath line(point(0));
    for (qsizetype i = 1; i < n; ++i)
        line.lineTo(point(i));
    QPainterPath area = line;
    area.lineTo(w, h);
    area.lineTo(0, h);
    area.closeSubpath();

    QLinearGradient fill(0, 0, 0, h);
    fill.setColorAt(0, Theme::withOpacity(m_tint, 0.35));
    fill.setColorAt(1, Theme::withOpacity(m_tint, 0));

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(area, fill);
    painter.strokePath(line, QPen(m_tint, 2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
}

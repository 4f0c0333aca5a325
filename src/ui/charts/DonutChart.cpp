/*
 * Draws a ring chart of the slices it holds. setSlices() repaints and tells the accessibility
 * layer the description changed, but only when the list really differs. arcsFor() turns the values
 * into fractions of a turn, and paintEvent() strokes each one over a faint full ring.
 */
#include "ui/charts/DonutChart.h"

#include "ui/charts/AccessibleChart.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

DonutChart::DonutChart(QWidget* parent)
    : QWidget(parent)
{
    AccessibleKit::describe<DonutChart>(&AccessibleChart::donutChart);
    // Clicks pass through to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DonutChart::setSlices(const QList<Slice>& slices)
{
    // An equal list skips both the repaint and the description notice.
    if (m_slices == slices)
        return;
    m_slices = slices;
    update();
    AccessibleKit::descriptionChanged(this);
}

QList<std::optional<DonutChart::Arc>> DonutChart::arcsFor(const QList<Slice>& slices)
{
    double total = 0;
    for (const Slice& slice : slices)
        total += slice.value;
    // A total below 1 is not scaled up: values 0.2 and 0.3 cover only half the ring. It also keeps
    // an all-zero list from dividing by zero.
    total = std::max(total, 1.0);
    QList<std::optional<Arc>> arcs;
    double before = 0;
    for (const Slice& slice : slices) {
        const double from = before / total;
        // With values 3 and 1 the total is 4, giving arcs 0…0.746 and 0.75…0.996. A slice no
        // larger than the gap ends where it starts and gets no arc.
        const double to = std::max(from, from + slice.value / total - gap);
        before += slice.value;
        arcs.append(to > from ? std::optional<Arc>(Arc{from, to}) : std::nullopt);
    }
    return arcs;
}

void DonutChart::paintEvent(QPaintEvent*)
{
    const qreal diameter = std::min(width(), height());
    if (diameter <= 0)
        return;
    const qreal line = lineShare * diameter;
    QRectF ring(0, 0, diameter, diameter);
    ring.moveCenter(QRectF(rect()).center());
    // Insets by half the stroke, so the stroke stays inside the circle. A 100×80 widget gives a
    // stroke of 13.6 and a ring 66.4 across.
    ring.adjust(line / 2, line / 2, -line / 2, -line / 2);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::white(0.06), line));
    painter.drawEllipse(ring);

    const QList<std::optional<Arc>> arcs = arcsFor(m_slices);
    for (qsizetype i = 0; i < arcs.size(); ++i) {
        if (!arcs[i])
            continue;
        // Qt's angles run counter-clockwise from three o'clock.
        QPainterPath arc;
        // 90° is twelve o'clock, and the negative sweep below runs clockwise.
        arc.arcMoveTo(ring, 90 - 360 * arcs[i]->from);
        arc.arcTo(ring, 90 - 360 * arcs[i]->from, -360 * (arcs[i]->to - arcs[i]->from));
        // Flat caps end each arc exactly at its fraction; round or square caps would spill into
        // the gaps.
        QPen pen(m_slices[i].color, line, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.drawPath(arc);
    }
}

#include "moc_DonutChart.cpp"

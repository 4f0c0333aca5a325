/*
 * Draws a line chart whose points are given as fractions of its plot area. The plot area is
 * recomputed from the current size on each call: a column of labelWidth, after labelGap, is kept
 * free on the right for the top and bottom value labels, and a caption row is kept under the plot.
 * The setters store their data and schedule a repaint. paintEvent maps each stored point through
 * drawnPoint and draws, in this order, the grid, the filled line through Sparkline::paintLine, a
 * dot on the last point, the value labels and the captions.
 */
#include "ui/charts/LineChart.h"

#include "platform/desktop/Symbols.h"
#include "ui/charts/AccessibleChart.h"
#include "ui/charts/Sparkline.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// Shared by captionHeight and paintEvent, so the caption row is exactly as tall as the font it is
// drawn in.
QFont labelFont()
{
    return Symbols::textFont(9);
}

} // namespace

LineChart::LineChart(const QColor& tint, QWidget* parent)
    : QWidget(parent)
    , m_tint(tint)
{
    AccessibleKit::describe<LineChart>(&AccessibleChart::lineChart);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LineChart::setPoints(const QList<QPointF>& points)
{
    m_points = points;
    update();
}

void LineChart::setValueLabels(const QString& top, const QString& bottom)
{
    m_top = top;
    m_bottom = bottom;
    // Changing the texts updates the accessible description; setPoints does not.
    update();
    AccessibleKit::descriptionChanged(this);
}

void LineChart::setCaptions(const QString& left, const QString& right)
{
    m_left = left;
    m_right = right;
    update();
    AccessibleKit::descriptionChanged(this);
}

qreal LineChart::captionHeight() const
{
    return QFontMetricsF(labelFont()).height();
}

QRectF LineChart::plotRect() const
{
    // With a height of 100, rowGap 4 and a caption height of 12, the plot is 84 tall; qMax keeps a
    // rect that is too small at zero rather than negative.
    const qreal h = height() - rowGap - captionHeight();
    // A widget 300 wide gives a plot width of 300 - 6 - 52 = 242.
    return QRectF(0, 0, qMax<qreal>(0, width() - labelGap - labelWidth), qMax<qreal>(0, h));
}

QPointF LineChart::drawnPoint(const QPointF& share) const
{
    const QRectF plot = plotRect();
    // On a 242 by 84 plot, the share (0.5, 0) lands at (121, 0): y counts down from the top.
    return QPointF(plot.left() + share.x() * plot.width(), plot.top() + share.y() * plot.height());
}

void LineChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();

    p.setPen(QPen(Theme::white(0.06), 1));
    for (int i = 0; i < 3; ++i) {
        // i of 0, 1 and 2 gives the top, middle and bottom of the plot.
        const qreal y = plot.top() + i * plot.height() * 0.5;
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }

    QList<QPointF> drawn;
    for (const QPointF& share : m_points)
        drawn.append(drawnPoint(share));
    // Two points are needed for a line; the fill closes along plot.bottom between the first and
    // last x.
    if (drawn.size() > 1)
        Sparkline::paintLine(p, drawn, drawn.first().x(), drawn.last().x(), plot.bottom(), m_tint);
    // A single point gets its dot even though no line is drawn.
    if (!drawn.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_tint);
        p.drawEllipse(drawn.last(), 3, 3);
    }

    p.setFont(labelFont());
    p.setPen(Theme::faintText());
    const QFontMetricsF metrics(labelFont());
    // The two labels share their trailing edge; the pair is centred in the column.
    const qreal pairWidth = qMax(metrics.horizontalAdvance(m_top), metrics.horizontalAdvance(m_bottom));
    // If the wider label is 30 wide, the pair starts at plot.right + 6 + 11, centred in the
    // 52-wide column.
    const QRectF labels(plot.right() + labelGap + (labelWidth - pairWidth) / 2, plot.top(), pairWidth, plot.height());
    p.drawText(labels, Qt::AlignRight | Qt::AlignTop, m_top);
    p.drawText(labels, Qt::AlignRight | Qt::AlignBottom, m_bottom);

    // The row is as wide as the plot, so the two captions sit under its ends.
    const QRectF captions(plot.left(), plot.bottom() + rowGap, plot.width(), captionHeight());
    p.drawText(captions, Qt::AlignLeft | Qt::AlignVCenter, m_left);
    p.drawText(captions, Qt::AlignRight | Qt::AlignVCenter, m_right);
}

#include "moc_LineChart.cpp"

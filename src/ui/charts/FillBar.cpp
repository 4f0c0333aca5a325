/*
 * Paints a capsule bar filled to a share. setShare() clamps the value and notifies the
 * accessibility layer only when the stored share changes. fillWidth() applies the minimum stub,
 * and the static paint() lets other code draw the same bar into any rectangle.
 */
#include "ui/charts/FillBar.h"

#include "ui/charts/AccessibleGauge.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/Shapes.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

FillBar::FillBar(const QColor& fill, const QColor& track, qreal height, QWidget* parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_track(track)
{
    AccessibleKit::describe<FillBar>(&AccessibleGauge::fillBar);
    // Rounds up to whole pixels: a height of 5.5 gives 6.
    setFixedHeight(int(std::ceil(height)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FillBar::setFill(const QColor& fill)
{
    if (m_fill == fill)
        return;
    m_fill = fill;
    update();
}

void FillBar::setShare(qreal share)
{
    const qreal before = m_share;
    // NaN becomes 0; anything else is held to 0…1.
    m_share = std::isnan(share) ? 0 : std::clamp<qreal>(share, 0, 1);
    update();
    // The repaint always happens, but the value notice goes out only on a real change.
    if (m_share != before)
        AccessibleKit::valueChanged(this);
}

void FillBar::setMinimumFill(qreal width)
{
    m_minimumFill = width;
    update();
}

qreal FillBar::fillWidth() const
{
    // At a width of 200 with a minimum of 4, a share of 0 fills 4 and a share of 0.5 fills 100.
    return std::max(m_minimumFill, m_share * width());
}

void FillBar::paint(QPainter& painter, const QRectF& bar, qreal fillWidth, const QColor& fill, const QColor& track)
{
    // Saves the painter, because it may come from the caller and must get its render hints back.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (track.alpha() > 0)
        painter.fillPath(Shapes::capsule(bar), track);
    painter.fillPath(Shapes::capsule(QRectF(bar.topLeft(), QSizeF(fillWidth, bar.height()))), fill);
    painter.restore();
}

void FillBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, rect(), fillWidth(), m_fill, m_track);
}

#include "moc_FillBar.cpp"

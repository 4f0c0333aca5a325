/*
 * Lays out a ring gauge beside a column of title, figure and caption. The gauge sits in a frame
 * enlarged by half its stroke, and an optional bold percentage label is stacked over it in the
 * same grid cell. setFigures sends the value to the gauge and the centre label, sets both texts,
 * and hides the caption row when the caption is empty.
 */
#include "ui/charts/RingStat.h"

#include "ui/charts/AccessibleGauge.h"
#include "ui/charts/RingGauge.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

// The gauge starts at 0 with the style's line width; the figure and caption start empty.
RingStat::RingStat(const QString& title, const QColor& tint, const Style& style, QWidget* parent)
    : QWidget(parent)
    , m_gauge(new RingGauge(0, tint, style.lineWidth))
    , m_title(TextLabel::oneLine(title, style.title, Theme::softText()))
    , m_figure(TextLabel::oneLine({}, style.figure))
    , m_caption(TextLabel::oneLine({}, style.caption, Theme::faintText()))
{
    // A centerSize of 0 or less leaves m_center null, and setFigures then skips it.
    if (style.centerSize > 0) {
        QFont centerFont = style.figure;
        // Pixel sizes are whole numbers: 17.6 becomes 18.
        centerFont.setPixelSize(int(std::lround(style.centerSize)));
        centerFont.setWeight(QFont::Bold);
        m_center = TextLabel::oneLine({}, centerFont);
        m_center->setAlignment(Qt::AlignCenter);
        // As wide as the ring, so the centred text lines up with the ring's middle.
        m_center->setFixedWidth(int(std::lround(style.ringSide)));
    }
    m_gauge->setAccessibleName(title);
    // The same cut rounding is used for the centre text in setFigures, so what is read and what is
    // shown agree.
    AccessibleGauge::readAs(m_gauge, AccessibleGauge::Rounding::cut);
    // Live figures change every few seconds: their column takes the width the
    // row leaves it, so a new figure repaints its label without laying out the row.
    for (TextLabel* live : {m_figure, m_caption})
        live->setSizePolicy(QSizePolicy::Ignored, live->sizePolicy().verticalPolicy());
    // m_center may be null here; framed then stacks nothing over the gauge.
    QWidget* ring = framed(m_gauge, style.ringSide, m_center);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(style.textSpacing);
    texts->addWidget(m_title);
    texts->addWidget(m_figure);
    texts->addWidget(m_caption);

    QHBoxLayout* row = Boxes::row(this, style.spacing);
    row->addWidget(ring, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->setAlignment(texts, Qt::AlignVCenter);
}

void RingStat::readShareAsUsed()
{
    AccessibleGauge::readAs(m_gauge, AccessibleGauge::Rounding::cut, AccessibleGauge::Share::used);
}

QWidget* RingStat::framed(RingGauge* gauge, qreal side, QWidget* centre)
{
    // The stroke is centred on the ring's circle: half of it lies outside the
    // square, and a frame of the square's size would cut it off.
    const int room = int(std::ceil(gauge->lineWidth() / 2));
    // A line width of 8 gives a room of 4; 5 gives ceil(2.5) = 3.
    const int pixels = int(std::lround(side));
    auto* frame = new QWidget;
    // A side of 60 with a line width of 8 gives a 68 by 68 frame, with the 60 by 60 gauge inset by
    // 4 on each side.
    frame->setFixedSize(pixels + 2 * room, pixels + 2 * room);
    auto* stack = new QGridLayout(frame);
    stack->setContentsMargins(room, room, room, room);
    gauge->setFixedSize(pixels, pixels);
    // The gauge and centre share cell (0, 0), so the label lies on top of the ring.
    stack->addWidget(gauge, 0, 0);
    if (centre)
        stack->addWidget(centre, 0, 0, Qt::AlignCenter);
    return frame;
}

void RingStat::setFigures(double value, const QString& figure, const QString& caption)
{
    m_gauge->setValue(value);
    if (m_center)
        m_center->setText(QString::number(AccessibleGauge::percentOf(value, AccessibleGauge::Rounding::cut)) + u'%');
    m_figure->setText(figure);
    m_caption->setText(caption);
    // An empty caption is hidden so the column does not keep a blank row.
    m_caption->setVisible(!caption.isEmpty());
}

#include "moc_RingStat.cpp"

/*
 * A padded card whose rounded translucent shape is painted once into a small template image and
 * then drawn in nine pieces. The four corners are copied as they are, and the four sides and the
 * middle are stretched from a single line or pixel of the template. The template is rebuilt only
 * when it is missing or the device pixel ratio has changed. The content sits in a vertical layout
 * with no spacing.
 */
#include "ui/containers/Card.h"

#include "ui/paint/RasterBands.h"
#include "ui/paint/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

Card::Card(qreal padding, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    const int inset = int(std::lround(padding));
    m_layout->setContentsMargins(inset, inset, inset, inset);
    m_layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (content)
        setContent(content);
}

void Card::setContent(QWidget* content)
{
    if (m_content) {
        m_layout->removeWidget(m_content);
        // The old content is removed from the layout first, then deleted once control returns to
        // the event loop.
        m_content->deleteLater();
    }
    m_content = content;
    if (content)
        m_layout->addWidget(content);
}

void Card::paintShape(QPainter& painter, const QRectF& frame)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Theme::white(0.07));
    painter.setPen(QPen(Theme::white(0.10), 1));
    // The half-pixel inset puts the 1-point outline on whole pixels instead of splitting it across
    // two.
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // With a radius of 18, c is 19, so the template is 39 points square: a 19-point corner on each
    // side of one middle line.
    const int c = int(std::ceil(cornerRadius)) + 1; // a corner's square
    const int w = width();
    const int h = height();
    // A card too small to hold two corners on an axis is painted as a shape directly.
    if (w <= 2 * c || h <= 2 * c) {
        paintShape(p, rect());
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const int side = 2 * c + 1;
    if (m_template.isNull() || m_template.devicePixelRatio() != ratio) {
        m_template = QImage(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
        m_template.setDevicePixelRatio(ratio);
        m_template.fill(Qt::transparent);
        QPainter painter(&m_template);
        paintShape(painter, QRectF(0, 0, side, side));
    }
    // Each piece: where it goes, and where it comes from in the template (in points).
    const int right = c + 1;
    const struct {
        QRect to;
        QRect from;
    } pieces[] = {
        {{0, 0, c, c}, {0, 0, c, c}},
        {{w - c, 0, c, c}, {right, 0, c, c}},
        {{0, h - c, c, c}, {0, right, c, c}},
        {{w - c, h - c, c, c}, {right, right, c, c}},
        {{c, 0, w - 2 * c, c}, {c, 0, 1, c}},
        {{c, h - c, w - 2 * c, c}, {c, right, 1, c}},
        {{0, c, c, h - 2 * c}, {0, c, c, 1}},
        {{w - c, c, c, h - 2 * c}, {right, c, c, 1}},
        {{c, c, w - 2 * c, h - 2 * c}, {c, c, 1, 1}},
    };
    // The sides and the middle are stretched from one line of the template, in
    // bands: a stretched picture is filled a span a line.
    for (const auto& piece : pieces) {
        // drawImage reads its source rectangle in the image's device pixels, so the template
        // rectangle given in points is scaled by the ratio.
        const QRectF from(QPointF(piece.from.topLeft()) * ratio, QSizeF(piece.from.size()) * ratio);
        RasterBands::forEach(p, piece.to, RasterBands::plainLines,
                             [&](const QRect& band) { p.drawImage(QRectF(band), m_template, from); });
    }
}

#include "moc_Card.cpp"

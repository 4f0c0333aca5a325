/*
 * Paints a large tinted symbol tile through an Overhang effect, so its shadow, lean and growth may
 * spill outside the widget's square. Changes to symbol, tint or size go through tileChanged().
 * That call drops the cached tile, sets the widget's fixed size and widens the effect's margin.
 * The next paint renders the tile and its shadow at the device pixel ratio and reuses them until
 * something changes. setScale() only repaints, since growth is a transform applied over the cached
 * images.
 */
#include "ui/paint/HeroIcon.h"

#include "ui/paint/Glyph.h"
#include "ui/paint/Overhang.h"
#include "ui/paint/Shapes.h"
#include "ui/paint/Theme.h"
#include "ui/paint/Tilt.h"

#include <QPainter>

#include <cmath>

namespace {

QImage transparentImage(QSizeF size, qreal dpr)
{
    // Sized in device pixels and tagged with the ratio so that painting in points stays sharp: a
    // 64-point tile at ratio 2 is 128×128 pixels.
    QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // A new QImage's pixels are undefined; clearing it leaves everything outside the drawn shapes
    // transparent.
    image.fill(Qt::transparent);
    return image;
}

} // namespace

HeroIcon::HeroIcon(const QString& symbol, const QColor& tint, qreal size, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_tint(tint)
    , m_size(size)
    , m_overhang(new Overhang(0, [this](QPainter& p) { paintLifted(p); }, this))
{
    // Clicks pass through to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // From here the effect paints the widget through paintLifted().
    setGraphicsEffect(m_overhang);
    tileChanged();
}

void HeroIcon::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    tileChanged();
}

void HeroIcon::setTint(const QColor& tint)
{
    m_tint = tint;
    tileChanged();
}

void HeroIcon::setTileSize(qreal size)
{
    m_size = size;
    tileChanged();
}

void HeroIcon::setScale(qreal scale)
{
    m_scale = scale;
    update();
}

void HeroIcon::tileChanged()
{
    m_tile = QImage();
    // Example: a size of 63.2 points gives a 64×64 widget.
    const int side = int(std::ceil(m_size));
    setFixedSize(side, side);
    // Room for the shadow's blur and offset plus the lean and growth.
    m_overhang->setMargin(1.5 * shadowRadius() + shadowOffset() + 0.12 * m_size + 2);
    update();
}

QImage HeroIcon::renderTile(qreal dpr) const
{
    const QRectF frame(0, 0, m_size, m_size);
    QImage tile = transparentImage(frame.size(), dpr);
    QPainter p(&tile);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    QLinearGradient base(frame.topLeft(), frame.bottomRight());
    base.setColorAt(0, m_tint);
    // The base runs from the full tint at the top-left to the tint at 55 % opacity at the
    // bottom-right.
    base.setColorAt(1, Theme::withOpacity(m_tint, 0.55));
    p.fillPath(Shapes::roundedRect(frame, cornerRadius()), base);

    const QRectF glossRect = frame.adjusted(3, 3, -3, -3);
    QLinearGradient gloss(glossRect.topLeft(), QPointF(glossRect.left(), glossRect.center().y()));
    gloss.setColorAt(0, Theme::white(0.45));
    gloss.setColorAt(1, Qt::transparent);
    // Overlay with a white-to-clear gradient brightens the tile's top, fading out by its middle,
    // while keeping its hue; SourceOver is set back for the rim and the symbol.
    p.setCompositionMode(QPainter::CompositionMode_Overlay);
    p.fillPath(Shapes::roundedRect(glossRect, cornerRadius()), gloss);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    p.setPen(QPen(Theme::white(0.45), 1.5));
    p.setBrush(Qt::NoBrush);
    // The 1.5-wide rim is inset by half its width, so it lies wholly inside the frame.
    p.drawPath(Shapes::roundedRect(frame.adjusted(0.75, 0.75, -0.75, -0.75), cornerRadius()));

    // The symbol goes into its own image so that its shadow is cast from its alpha alone, not from
    // the whole tile.
    QImage symbol = transparentImage(frame.size(), dpr);
    {
        QPainter s(&symbol);
        Glyph::draw(s, frame, m_symbol, symbolPixelSize(), Qt::white);
    }
    const Shadow::Cast symbolShadow = Shadow::cast(symbol, Theme::black(0.25), 6);
    // The cast's origin puts the blurred image around the symbol; it is moved 4 points down
    // beneath it.
    p.drawImage(symbolShadow.origin + QPointF(0, 4), symbolShadow.image);
    p.drawImage(QPointF(0, 0), symbol);
    return tile;
}

void HeroIcon::paintLifted(QPainter& painter)
{
    const qreal dpr = painter.device()->devicePixelRatioF();
    // The tile is rendered again when the device pixel ratio differs, for instance on a screen
    // with another ratio.
    if (m_tile.isNull() || m_tile.devicePixelRatio() != dpr) {
        m_tile = renderTile(dpr);
        m_shadow = Shadow::cast(m_tile, Theme::withOpacity(m_tint, 0.55), shadowRadius());
    }
    const QPointF centre(m_size / 2, m_size / 2);
    const QTransform growth = QTransform::fromTranslate(-centre.x(), -centre.y())
                              * QTransform::fromScale(m_scale, m_scale)
                              * QTransform::fromTranslate(centre.x(), centre.y());
    // Points go through the lean first, then the growth about the centre, then the painter's own
    // transform.
    painter.setTransform(Tilt::transform(QSizeF(m_size, m_size), Tilt::isFlat()) * growth * painter.transform());
    // The shadow is drawn first so that the tile covers it, lowered by shadowOffset().
    painter.drawImage(m_shadow.origin + QPointF(0, shadowOffset()), m_shadow.image);
    painter.drawImage(QPointF(0, 0), m_tile);
}

#include "moc_HeroIcon.cpp"

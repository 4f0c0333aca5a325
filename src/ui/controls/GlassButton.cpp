/*
 * Draws a capsule button whose fill opacity a QVariantAnimation moves between the idle and hover
 * values. The capsule background is cached in a QImage, keyed by pixel size, device pixel ratio
 * and the fill and edge colours. The optional symbol and the title are centred over it. Clicks
 * count only inside the capsule's shape. A tint replaces white in the fill, the outline and the
 * content.
 */
#include "ui/controls/GlassButton.h"

#include "platform/desktop/Symbols.h"
#include "ui/controls/AccessibleButton.h"
#include "ui/controls/ReturnKey.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/FocusRing.h"
#include "ui/paint/Glyph.h"
#include "ui/paint/Motion.h"
#include "ui/paint/RasterBands.h"
#include "ui/paint/Shapes.h"
#include "ui/paint/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {
constexpr qreal idleFill = 0.12;
constexpr qreal hoverFill = 0.20;
constexpr qreal glassSymbolSize = 11;
constexpr qreal glassSpacing = 6;
constexpr qreal glassHorizontalInset = 12;
constexpr qreal glassVerticalInset = 6;
// Lines of the capsule drawn at a time: up to a span an edge pixel on each side.
constexpr int capsuleLines = 3;
} // namespace

GlassButton::GlassButton(const QString& title, const QString& icon, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_icon(icon)
    , m_fill(idleFill)
    , m_fillAnimation(new QVariantAnimation(this))
{
    AccessibleKit::describe<GlassButton>(&AccessibleButton::glassButton);
    setFont(Symbols::textFont(12, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    FocusRing::takeTabFocus(this);
    ReturnKey::clicks(this);
    m_fillAnimation->setDuration(120);
    m_fillAnimation->setEasingCurve(Motion::easeOut());
    // Each frame stores the new opacity and repaints; the changed fill colour makes capsule()
    // redraw its cache.
    connect(m_fillAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_fill = value.toReal();
        update();
    });
}

void GlassButton::setTitle(const QString& title)
{
    m_title = title;
    AccessibleKit::nameChanged(this);
    // A new title or symbol can change the size hint, so the layout is told as well as the paint.
    contentChanged();
}

void GlassButton::setSymbol(const QString& icon)
{
    m_icon = icon;
    contentChanged();
}

void GlassButton::setTint(const QColor& tint)
{
    m_tint = tint;
    // A tint does not change the size, so a repaint is enough; the new colours make capsule()
    // redraw.
    update();
}

void GlassButton::contentChanged()
{
    updateGeometry();
    update();
}

QSize GlassButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Example: a title 50 wide with a symbol gives 50 + 24 + 11 + 6 = 91. A font height of 15
    // gives max(15, 11) + 12 = 27.
    qreal width = metrics.horizontalAdvance(m_title) + 2 * glassHorizontalInset;
    if (!m_icon.isEmpty())
        width += glassSymbolSize + glassSpacing;
    const qreal height = std::max(metrics.height(), glassSymbolSize) + 2 * glassVerticalInset;
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void GlassButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(QPointF(0, 0), capsule());
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QColor content = m_tint.value_or(Qt::white);
    const QFontMetricsF metrics(font());
    const qreal titleWidth = metrics.horizontalAdvance(m_title);
    const qreal contentWidth = titleWidth + (m_icon.isEmpty() ? 0 : glassSymbolSize + glassSpacing);
    // The content is centred; in a button narrower than the content, x goes negative.
    qreal x = (width() - contentWidth) / 2;
    if (!m_icon.isEmpty()) {
        Glyph::draw(p, QRectF(x, 0, glassSymbolSize, height()), m_icon, glassSymbolSize, content);
        x += glassSymbolSize + glassSpacing;
    }
    p.setPen(content);
    // The box is one pixel wider than the measured advance, which gives the last glyph some slack.
    p.drawText(QRectF(x, 0, titleWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               m_title);
    // A radius of half the height follows the capsule's round ends.
    FocusRing::draw(p, this, rect(), height() / 2.0);
}

// The capsule is drawn once into a picture of the button's size and copied on
// each repaint (a row of the process list that moved, a figure beside it). Its
// rounded ends make a span of each edge pixel, so even that first picture is
// drawn a few lines at a time.
const QImage& GlassButton::capsule()
{
    const qreal ratio = devicePixelRatioF();
    const QColor content = m_tint.value_or(Qt::white);
    // A tinted capsule is lit a little more than a white one (0.18 idle).
    const QColor fill = Theme::withOpacity(content, m_tint ? m_fill + 0.06 : m_fill);
    // The outline is 0.6 opaque with a tint and 0.18 in white.
    const QColor edgeColour = Theme::withOpacity(content, m_tint ? 0.6 : 0.18);
    // A cached picture is reused only for the same pixel size, ratio and colours. While the fill
    // animates, its colour changes each frame, so the picture is redrawn each frame.
    if (!m_capsule.isNull() && m_capsule.size() == size() * ratio && m_capsule.devicePixelRatio() == ratio
        && m_capsuleColours == std::pair(fill, edgeColour))
        return m_capsule;
    m_capsuleColours = {fill, edgeColour};
    // The picture is sized in device pixels: 91x27 at ratio 2 is 182x54.
    m_capsule = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    m_capsule.setDevicePixelRatio(ratio);
    // The area outside the capsule stays transparent so what lies behind shows through.
    m_capsule.fill(Qt::transparent);
    QPainter painter(&m_capsule);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel puts the 1-pixel stroke on pixel centres, inside the picture.
    const QPainterPath outline = Shapes::capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const QPen edge(edgeColour, 1);
    // The picture is drawn in bands of capsuleLines rows. Each band is clipped, and the fill and
    // stroke are repeated inside it.
    RasterBands::forEach(painter, rect(), capsuleLines, [&](const QRect& band) {
        painter.setClipRect(band);
        painter.fillPath(outline, fill);
        painter.strokePath(outline, edge);
    });
    // The returned reference stays valid until the next call redraws m_capsule.
    return m_capsule;
}

void GlassButton::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void GlassButton::leaveEvent(QEvent* event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

bool GlassButton::hitButton(const QPoint& pos) const
{
    // The test uses the pixel's centre, so clicks in the transparent corners outside the capsule
    // miss.
    return Shapes::capsule(rect()).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void GlassButton::setHovered(bool hovered)
{
    // Repeated enter or leave events do not restart the animation.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_fillAnimation->stop();
    // Starting from the current opacity lets a hover that reverses midway turn back without a
    // jump.
    m_fillAnimation->setStartValue(m_fill);
    m_fillAnimation->setEndValue(hovered ? hoverFill : idleFill);
    m_fillAnimation->start();
}

#include "moc_GlassButton.cpp"

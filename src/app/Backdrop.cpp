/*
 * Paints the window's backdrop by blending from one set of four colours (m_from) to another
 * (m_to), with a progress that the animation drives from 0 to 1; each step emits changed so that
 * the owner repaints. While a blend runs, or when keeping a picture cannot help, paint fills the
 * dirty region with the gradients directly. Once the colours have settled, paint builds one
 * picture of the whole rect and copies only the dirty parts from it. That picture is rebuilt
 * whenever its size, pixel ratio or settled colours no longer match.
 */
#include "app/Backdrop.h"

#include "ui/paint/Motion.h"
#include "ui/paint/RasterBands.h"
#include "ui/paint/Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRegion>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

QColor mix(const QColor& from, const QColor& to, qreal t)
{
    // Mixes each channel linearly, alpha included: at t = 0.25, a red of 0 towards 1 gives 0.25.
    const auto lerp = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

} // namespace

Backdrop::Backdrop(Module module, QObject* parent)
    : QObject(parent)
    , m_from(colorsOf(module))
    , m_to(m_from)
    , m_blend(new QVariantAnimation(this))
{
    m_blend->setStartValue(0.0);
    m_blend->setEndValue(1.0);
    m_blend->setDuration(blendMs);
    m_blend->setEasingCurve(Motion::easeInOut());
    connect(m_blend, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toReal();
        emit changed();
    });
}

std::array<QColor, 4> Backdrop::colorsOf(Module module)
{
    const std::array<QColor, 3> gradient = module.gradient();
    return {gradient[0], gradient[1], gradient[2], module.tint()};
}

void Backdrop::setModule(Module module, bool animated)
{
    // The blend starts from what is shown now rather than from m_to, so a change during a blend
    // goes on without a jump: at progress 0.4 the new blend begins from that 40% mix.
    m_from = colors();
    m_to = colorsOf(module);
    m_picture = {}; // of the colours left
    m_blend->stop();
    // Without animation, progress 1 makes colors() return m_to at once, and the stopped animation
    // sends no later value to overwrite it.
    m_progress = animated ? 0 : 1;
    if (animated)
        m_blend->start();
    emit changed();
}

std::array<QColor, 4> Backdrop::colors() const
{
    std::array<QColor, 4> shown;
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i] = mix(m_from[i], m_to[i], m_progress);
    return shown;
}

void Backdrop::paint(QPainter& painter, const QRectF& rect, const QRegion& dirty) const
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QRect area = rect.toAlignedRect();
    // Device pixels are rounded up: a 1000×601 area at ratio 2 gives 2000×1202.
    const QSize pixels(int(std::ceil(area.width() * ratio)), int(std::ceil(area.height() * ratio)));
    // A picture of a very large window would hold more memory than its repaints
    // cost; a whole repaint before there is one (the first frame, a resize) pays
    // nothing for it; and at a fractional ratio, a copy's edges would fall on
    // other device pixels than a fill's.
    const bool whole = QRegion(area).subtracted(dirty).isEmpty();
    // Fills directly during a blend, above 4096×2304 device pixels, at a ratio such as 1.5, or for
    // a whole repaint with no matching picture yet.
    if (m_progress < 1 || qreal(pixels.width()) * pixels.height() > maxPicturePixels
        || ratio != std::floor(ratio) || (whole && !hasPicture(pixels, ratio))) {
        paintGradients(painter, rect, dirty);
        return;
    }
    const QImage& shown = picture(rect, pixels, ratio);
    for (const QRect& part : dirty) {
        RasterBands::forEach(painter, area.intersected(part), RasterBands::plainLines, [&](const QRect& band) {
            // Maps the band to the picture's device pixels: a band at (10,20) from the area's
            // corner, at ratio 2, reads from (20,40).
            const QRectF from(QPointF(band.topLeft() - area.topLeft()) * ratio, QSizeF(band.size()) * ratio);
            painter.drawImage(band, shown, from);
        });
    }
}

bool Backdrop::hasPicture(QSize pixels, qreal pixelRatio) const
{
    // Comparing the colours too means that a module change after settling makes the picture stale
    // even at the same size and ratio.
    return m_picture.size() == pixels && m_picture.devicePixelRatio() == pixelRatio && m_pictureColors == m_to;
}

const QImage& Backdrop::picture(const QRectF& rect, QSize pixels, qreal pixelRatio) const
{
    if (hasPicture(pixels, pixelRatio))
        return m_picture;
    // Opaque colours make an opaque picture, which is copied rather than blended.
    const bool opaque = std::all_of(m_to.begin(), m_to.begin() + 3, [](const QColor& c) { return c.alpha() == 255; });
    m_picture = QImage(pixels, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    m_picture.setDevicePixelRatio(pixelRatio);
    m_picture.fill(Qt::transparent);
    m_pictureColors = m_to;
    QPainter painter(&m_picture);
    const QRect area = rect.toAlignedRect();
    // Moves the area's top-left corner to the image's origin and paints the whole area, so the
    // picture covers every part a later repaint may copy.
    painter.translate(-area.topLeft());
    paintGradients(painter, rect, QRegion(area));
    return m_picture;
}

void Backdrop::paintGradients(QPainter& painter, const QRectF& rect, const QRegion& dirty) const
{
    // These colours are mixed at the current progress, so each frame of a blend paints the colours
    // in between.
    const std::array<QColor, 4> shown = colors();

    QLinearGradient linear(rect.topLeft(), rect.bottomRight());
    linear.setColorAt(0, shown[0]);
    linear.setColorAt(0.5, shown[1]);
    linear.setColorAt(1, shown[2]);
    // The glow has a fixed radius of 600 whatever the window's size, and fades from the tint at
    // 0.18 opacity to fully transparent.
    QRadialGradient glow(QPointF(rect.center().x(), rect.top()), glowRadius);
    glow.setColorAt(0, Theme::withOpacity(shown[3], glowOpacity));
    glow.setColorAt(1, Theme::withOpacity(shown[3], 0));
    for (const QRect& part : dirty) {
        RasterBands::forEach(painter, rect.toAlignedRect().intersected(part), RasterBands::plainLines,
                             [&](const QRect& band) {
                                 // The gradient goes down first so that the glow lies over it.
                                 painter.fillRect(band, linear);
                                 painter.fillRect(band, glow);
                             });
    }
}

#include "moc_Backdrop.cpp"

/*
 * Shows one image scaled to fit the widget with its aspect ratio kept and centred. setImage()
 * stores the image and asks for a new layout and a repaint. heightForWidth() gives layouts the
 * height that matches a given width, and paintEvent() draws the image into the rectangle that
 * imageRect() works out.
 */
#include "ui/paint/FittedImage.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

FittedImage::FittedImage(QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets a layout ask heightForWidth() for the height the image needs at a given width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FittedImage::setImage(const QImage& image)
{
    m_image = image;
    updateGeometry();
    update();
}

QRectF FittedImage::imageRect() const
{
    if (m_image.isNull())
        return {};
    // Example: a 400×200 image in a 300×300 widget fits as 300×150, so its top-left corner lands
    // at (0, 75).
    const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

int FittedImage::heightForWidth(int width) const
{
    if (m_image.isNull() || m_image.width() == 0)
        return 0;
    // Example: at width 300 a 400×200 image needs ceil(300 × 200 / 400) = 150, unless
    // maximumHeight() is lower.
    return std::min(maximumHeight(), int(std::ceil(qreal(width) * m_image.height() / m_image.width())));
}

QSize FittedImage::sizeHint() const
{
    // The width part is 0, so the image claims no width of its own; the height is what the current
    // width needs.
    return QSize(0, heightForWidth(width()));
}

void FittedImage::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(imageRect(), m_image);
}

#include "moc_FittedImage.cpp"

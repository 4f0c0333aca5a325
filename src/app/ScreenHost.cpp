/*
 * Swaps module screens in the host. On an animated swap it grabs a picture of the old screen
 * before replacing it, then lays a FadingPicture over the new one. That picture's opacity eases
 * from 1 to 0 over fadeMs, and it deletes itself when the fade finishes.
 */
#include "app/ScreenHost.h"

#include "ui/paint/Motion.h"

#include <QPainter>
#include <QPixmap>
#include <QVariantAnimation>

namespace {

// The old screen's picture over the new screen, fading away and then gone.
class FadingPicture : public QWidget
{
public:
    FadingPicture(const QPixmap& picture, QWidget* parent)
        : QWidget(parent)
        , m_picture(picture)
    {
        // Clicks pass through the fading picture to the new screen underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Covers the whole host, matching the area that was grabbed.
        setGeometry(parent->rect());
        auto* fade = new QVariantAnimation(this);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        fade->setDuration(ScreenHost::fadeMs);
        fade->setEasingCurve(Motion::easeInOut());
        connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_opacity = value.toReal();
            update();
        });
        // Once opacity reaches 0 the overlay removes itself, leaving only the new screen.
        connect(fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
        fade->start();
        // Raised so that it sits above the newly set screen.
        raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
    qreal m_opacity = 1;
};

} // namespace

ScreenHost::ScreenHost(QWidget* parent)
    : StageHost(parent)
{
    // A minimum width of 0 lets the sidebar's layout shrink the host.
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ScreenHost::setScreen(QWidget* screen, bool animated)
{
    // The picture must be taken before setStage discards the old screen. A hidden host skips the
    // fade.
    const QPixmap oldPicture = animated && isVisible() ? picture() : QPixmap();
    setStage(screen);
    if (!oldPicture.isNull())
        new FadingPicture(oldPicture, this);
}

QPixmap ScreenHost::picture()
{
    // The parent's picture of this area includes the backdrop behind the screen.
    if (QWidget* owner = parentWidget())
        return owner->grab(geometry());
    return grab();
}

#include "moc_ScreenHost.cpp"

/*
 * Chooses and applies a popup's background. Translucent popups drop the system background and
 * paint a rounded panel over cleared pixels, while opaque ones fill their whole rectangle.
 * Translucency follows whether the compositor is active. Menus get a palette of the fixed dark
 * fill, slightly see-through when translucent, with white text.
 */
#include "ui/containers/PopupSurface.h"

#include "platform/desktop/Compositor.h"
#include "ui/paint/Shapes.h"
#include "ui/paint/Theme.h"

#include <QMenu>
#include <QPainter>

namespace PopupSurface {

namespace {
constexpr qreal menuOpacity = 0.94;
}

QColor fill()
{
    return QColor(30, 30, 34);
}

bool mayBeTranslucent()
{
    return Compositor::isActive();
}

void prepare(QWidget* popup, bool translucent)
{
    // The three settings go together: a translucent popup has neither a system background nor an
    // automatic fill, and Qt fills an opaque one before it paints.
    popup->setAttribute(Qt::WA_TranslucentBackground, translucent);
    popup->setAttribute(Qt::WA_NoSystemBackground, translucent);
    popup->setAutoFillBackground(!translucent);
}

bool isTranslucent(const QWidget* popup)
{
    return popup->testAttribute(Qt::WA_TranslucentBackground);
}

void paintBackground(QPainter& painter, const QWidget* popup, const QColor& color, qreal radius)
{
    if (!isTranslucent(popup)) {
        // An opaque popup takes the colour at full opacity, whatever alpha it was given.
        painter.fillRect(popup->rect(), Theme::withOpacity(color, 1));
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Source mode replaces pixels instead of blending with them, clearing what an earlier frame
    // left, so the corners outside the rounded path stay see-through.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(popup->rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillPath(Shapes::roundedRect(popup->rect(), radius), color);
    painter.restore();
}

QMenu* menu(QWidget* parent, bool translucent)
{
    auto* menu = new QMenu(parent);
    prepare(menu, translucent);
    // Styles fill a menu with the window or the base colour: see-through only
    // where something behind it is drawn.
    const QColor background = Theme::withOpacity(fill(), translucent ? menuOpacity : 1);
    QPalette palette = menu->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    menu->setPalette(palette);
    return menu;
}

} // namespace PopupSurface

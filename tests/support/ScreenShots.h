#pragma once

#include "platform/desktop/Symbols.h"
#include "ui/stage/Module.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>

// Screens drawn offscreen on their module's colours; saved for a look only when
// BRIMSTACK_SHOTS_DIR names a folder. The colours lie as a plain gradient: the main
// window's backdrop, with its glow, is the app's, above every screen
// (`brimstack --shots` draws whole windows on it).
namespace ScreenShots {

inline void paintModuleColours(QImage& image, Module module)
{
    const std::array<QColor, 3> colours = module.gradient();
    QLinearGradient gradient(image.rect().topLeft(), image.rect().bottomRight());
    gradient.setColorAt(0, colours[0]);
    gradient.setColorAt(0.5, colours[1]);
    gradient.setColorAt(1, colours[2]);
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
}

// `settle` waits for the window to be shown and applies what was posted meanwhile;
// without it only layouts are brought up to date, so that work in flight (a scan)
// cannot finish before the picture.
inline QImage render(QWidget& screen, Module module, const QString& name, QSize size = {1000, 720},
                     bool settle = true)
{
    Symbols::loadFonts();
    screen.resize(size);
    screen.show();
    if (settle) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&screen));
        QCoreApplication::processEvents();
    } else {
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    paintModuleColours(image, module);
    screen.render(&image, {}, {}, QWidget::DrawChildren);
    const QString folder = qEnvironmentVariable("BRIMSTACK_SHOTS_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        image.save(folder + u'/' + name + QStringLiteral(".png"));
    return image;
}

} // namespace ScreenShots

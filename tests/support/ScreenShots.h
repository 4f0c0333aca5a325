#pragma once

#include "app/Backdrop.h"
#include "platform/desktop/Symbols.h"
#include "ui/stage/Module.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Screens drawn offscreen on their module's backdrop colours; saved for a look
// only when BRIMSTACK_SHOTS_DIR names a folder.
namespace ScreenShots {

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
    {
        QPainter painter(&image);
        Backdrop(module).paint(painter, image.rect(), image.rect());
    }
    screen.render(&image, {}, {}, QWidget::DrawChildren);
    const QString folder = qEnvironmentVariable("BRIMSTACK_SHOTS_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        image.save(folder + u'/' + name + QStringLiteral(".png"));
    return image;
}

} // namespace ScreenShots

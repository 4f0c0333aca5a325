#pragma once

#include "removal/ItemPreview.h"
#include "removal/PreviewModel.h"
#include "removal/RemovalPlan.h"
#include "support/TestDir.h"
#include "support/Wait.h"

#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

// Offscreen pictures of the review sheet and the history screen, to be looked
// at by eye: written to the folder named by $BRIMSTACK_SHOTS_DIR when it is set.
namespace SheetShots {

// A plan of the kinds of items the sheet shows: an image, a folder with
// contents, a system-owned item, one already in the Trash and plain files.
inline RemovalPlan samplePlan(TestDir& home)
{
    QImage picture(640, 400, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, QColor::fromHsv((x / 3) % 360, 160, 100 + y / 3));
    const QString photo = home.path(QStringLiteral("Pictures/Screenshot 2024-03-02 at 10.41.17.png"));
    QDir().mkpath(home.path(QStringLiteral("Pictures")));
    QImageWriter(photo).write(picture);
    const QString caches = home.createDir(QStringLiteral("Library/Caches/com.spotify.client"));
    home.createFile(QStringLiteral("Library/Caches/com.spotify.client/Data/blob-1"), 3'000'000);
    home.createFile(QStringLiteral("Library/Caches/com.spotify.client/Browser/index"), 800'000);
    home.createFile(QStringLiteral("Library/Caches/com.spotify.client/.tmp-journal"), 120'000);

    struct Row {
        QString path;
        qint64 size;
        QString reason;
        bool needsAdmin = false;
        bool permanentOnly = false;
    };
    const QList<Row> rows = {
        {caches, 412'000'000, QStringLiteral("App cache, rebuilt automatically when the app needs it.")},
        {photo, 2'400'000, QStringLiteral("Screenshot older than 30 days.")},
        {home.createFile(QStringLiteral("Library/Logs/DiagnosticReports/Finder-2024-02-11.ips"), 100), 86'000,
         QStringLiteral("Crash report kept by the system.")},
        {QStringLiteral("/Library/Caches/com.apple.iconservices.store"), 155'000'000,
         QStringLiteral("System cache owned by root."), true},
        {home.createFile(QStringLiteral(".local/share/Trash/files/old-installer.dmg"), 100), 98'000'000,
         QStringLiteral("Already in the Trash."), false, true},
        {home.createFile(QStringLiteral("Downloads/node-v18.2.0.pkg"), 100), 31'500'000,
         QStringLiteral("Installer package you already ran.")},
        {home.createFile(QStringLiteral("Library/Logs/com.apple.xpc.launchd/launchd.log.1"), 100), 4'100'000,
         QStringLiteral("Old log file.")},
    };
    RemovalPlan plan;
    plan.title = QStringLiteral("System Junk");
    plan.module = QStringLiteral("Cleanup");
    plan.note = QStringLiteral("Quit Spotify first: its cache is in use while it runs.");
    for (const Row& row : rows) {
        PlanItem item;
        item.url = QUrl::fromLocalFile(row.path);
        item.size = row.size;
        item.reason = row.reason;
        item.needsAdmin = row.needsAdmin;
        item.permanentOnly = row.permanentOnly;
        plan.items.append(item);
    }
    return plan;
}

// The widget shown offscreen, laid out and its previews loaded, then drawn.
inline QImage render(QWidget& widget, const QString& fileName)
{
    widget.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
    const QList<ItemPreview*> previews = widget.findChildren<ItemPreview*>();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return std::none_of(previews.begin(), previews.end(), [](ItemPreview* p) { return p->model()->loading(); });
    }, kPatienceMs));
    QCoreApplication::processEvents(); // what the loads delivered last
    const QImage image = widget.grab().toImage();
    const QString folder = qEnvironmentVariable("BRIMSTACK_SHOTS_DIR");
    if (!folder.isEmpty())
        image.save(folder + u'/' + fileName);
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace SheetShots

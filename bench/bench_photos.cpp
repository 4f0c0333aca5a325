// Similar photos by hand:
//   bench_photos generate DIR [COUNT]   writes COUNT (1,000) 12-megapixel JPEGs, in
//                                       bursts of three look-alike shots
//   bench_photos analyze DIR [STRICTNESS [GROUPS]]
//                                       finds and analyses the pictures below DIR,
//                                       prints photos per second and the first
//                                       GROUPS (10) groups at STRICTNESS (loose,
//                                       normal or strict; normal)
//   bench_photos group [COUNT] [DAYS]   groups COUNT (20,000) random photos taken over
//                                       DAYS (1) days and prints the time
//   bench_photos screenshots            lists the screenshots of the home folder
//   bench_photos pages DIR              draws the document pages of tests/data/documents
#include "CalibrationPages.h"
#include "TypicalNeverTouch.h"
#include "photos/PhotoAnalysis.h"
#include "photos/PhotoDiscovery.h"
#include "photos/PhotoGrouping.h"
#include "photos/Strictness.h"
#include "platform/FeaturePrint.h"
#include "platform/Symbols.h"
#include "util/Pools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <cstdio>

namespace {

// A 4000 × 3000 scene of random shapes; `shot` moves it a little.
QImage scene(quint32 seed, int shot)
{
    QRandomGenerator random(seed);
    QImage image(4000, 3000, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(int(random.bounded(360)), 120, 200));
    QPainter painter(&image);
    painter.translate(shot * 40, shot * 25);
    for (int i = 0; i < 30; ++i) {
        painter.setBrush(QColor::fromHsv(int(random.bounded(360)), 200, int(random.bounded(256))));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(int(random.bounded(4000)), int(random.bounded(3000))), int(random.bounded(100, 900)),
                            int(random.bounded(100, 900)));
    }
    return image;
}

int generate(const QString& dir, int count)
{
    QDir().mkpath(dir);
    QList<int> numbers;
    for (int i = 0; i < count; ++i)
        numbers.append(i);
    QtConcurrent::blockingMap(numbers, [&](int i) {
        scene(quint32(i / 3), i % 3).save(QDir(dir).filePath(QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0'))),
                                          "JPEG", 85);
    });
    std::printf("%d pictures in %s\n", count, qPrintable(dir));
    return 0;
}

std::optional<Strictness> strictnessNamed(const QString& name)
{
    const QStringList names = {QStringLiteral("loose"), QStringLiteral("normal"), QStringLiteral("strict")};
    return Strictnesses::fromRaw(int(names.indexOf(name)));
}

int analyze(const QString& dir, Strictness strictness, int shown)
{
    Pools pools;
    QElapsedTimer timer;
    timer.start();
    const QList<QUrl> urls = PhotoDiscovery::findImages(dir, {}, typicalNeverTouchList(), pools.walks());
    const qint64 found = timer.elapsed();
    const QList<AnalyzedPhoto> photos = PhotoAnalysis::analyze(urls, {}, pools.walks());
    const qint64 analysed = timer.elapsed() - found;
    const QList<PhotoGroup> groups = PhotoGrouping::group(photos, Strictnesses::threshold(strictness), pools.walks());
    std::printf("%lld pictures found in %lld ms; %lld analysed in %lld ms on %d threads: %.0f photos/s; %lld groups\n",
                qlonglong(urls.size()), found, qlonglong(photos.size()), analysed, QThread::idealThreadCount(),
                photos.size() * 1000.0 / std::max<qint64>(1, analysed), qlonglong(groups.size()));
    for (const PhotoGroup& group : groups.mid(0, shown)) {
        std::printf("  keep %s\n", qPrintable(group.keeper.toLocalFile()));
        for (const PhotoItem& item : group.items.mid(1))
            std::printf("     ~ %s\n", qPrintable(item.url.toLocalFile()));
    }
    return 0;
}

int group(int count, int days)
{
    QRandomGenerator random(1);
    QList<AnalyzedPhoto> photos;
    const QDateTime start = QDateTime::currentDateTime().addDays(-days);
    for (int i = 0; i < count; ++i) {
        AnalyzedPhoto photo;
        photo.item.url = QUrl::fromLocalFile(QStringLiteral("/p/%1.jpg").arg(i));
        photo.item.date = start.addSecs(qint64(random.bounded(days * 86'400)));
        std::vector<float> values(FeaturePrint::length);
        float sum = 0;
        for (float& v : values) {
            v = float(random.generateDouble() - 0.5);
            sum += v * v;
        }
        for (float& v : values)
            v /= std::sqrt(sum);
        photo.vector = values;
        photos.append(photo);
    }
    Pools pools;
    QElapsedTimer timer;
    timer.start();
    const QList<PhotoGroup> groups =
        PhotoGrouping::group(photos, Strictnesses::threshold(Strictness::loose), pools.walks());
    std::printf("%d photos over %d days grouped in %lld ms (%lld groups)\n", count, days, timer.elapsed(),
                qlonglong(groups.size()));
    return 0;
}

int screenshots()
{
    for (const QString& folder : PhotoDiscovery::screenshotFolders())
        std::printf("folder %s\n", qPrintable(folder));
    for (const ScreenshotItem& shot : PhotoDiscovery::findScreenshots(typicalNeverTouchList()))
        std::printf("%s %lld %s\n", qPrintable(shot.date.toString(Qt::ISODate)), qlonglong(shot.size),
                    qPrintable(shot.url.toLocalFile()));
    return 0;
}

// Grey PNGs: the pages hold no colour.
int pages(const QString& dir)
{
    QDir().mkpath(dir);
    Symbols::loadFonts();
    for (const CalibrationPages::Page& page : CalibrationPages::all())
        page.image.convertToFormat(QImage::Format_Grayscale8).save(QDir(dir).filePath(page.name + QStringLiteral(".png")));
    std::printf("pages in %s\n", qPrintable(dir));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == QStringLiteral("generate") && args.size() >= 2)
        return generate(args[1], args.value(2, QStringLiteral("1000")).toInt());
    const std::optional<Strictness> strictness = strictnessNamed(args.value(2, QStringLiteral("normal")));
    if (mode == QStringLiteral("analyze") && args.size() >= 2 && strictness)
        return analyze(args[1], *strictness, args.value(3, QStringLiteral("10")).toInt());
    if (mode == QStringLiteral("group"))
        return group(args.value(1, QStringLiteral("20000")).toInt(), args.value(2, QStringLiteral("1")).toInt());
    if (mode == QStringLiteral("screenshots"))
        return screenshots();
    if (mode == QStringLiteral("pages") && args.size() >= 2)
        return pages(args[1]);
    std::fprintf(stderr, "usage: bench_photos generate DIR [COUNT] | analyze DIR [STRICTNESS [GROUPS]] | group [COUNT] [DAYS] | "
                         "screenshots | pages DIR\n");
    return 2;
}

// Similar photos by hand:
//   bench_photos generate DIR [COUNT [WIDTH [HOURS]]]
//                                       writes COUNT (2,000) 12-megapixel JPEGs of 3 to
//                                       5 MB, textured like photographs: a tenth
//                                       frames of bursts of three shots, a tenth pages
//                                       of paper photographed on a desk, the rest
//                                       single scenes;
//                                       WIDTH pixels wide (4,000) instead, and each ten
//                                       HOURS (0) older than the ten before them
//   bench_photos burst DIR [COUNT [WIDTH]]
//                                       writes COUNT (200) frames of one burst, taken
//                                       within the hour: the camera shaken within 2 %
//                                       either way and the exposure within 4 %, and
//                                       grain of their own
//   bench_photos scenes DIR [COUNT [WIDTH]]
//                                       writes COUNT (100) different scenes of one
//                                       colour and layout, taken within the hour,
//                                       which the feature print puts together
//   bench_photos analyze DIR [STRICTNESS [GROUPS [cold]]]
//                                       scans the pictures below DIR as the app does:
//                                       finding, analysis (the first files at the
//                                       detail size, their pictures kept), the detail
//                                       check of the look-alike pairs at STRICTNESS
//                                       (loose, normal or strict; normal) and
//                                       grouping, with the peak memory; the least a
//                                       check by keypoints could take (each picture
//                                       in a pair given its keypoints, no pair
//                                       compared); then, a scan of its own (the page
//                                       cache emptied first, cold), the scan by the
//                                       print alone, with photos per second beside
//                                       the floor, a bare scaled decode of the same
//                                       files on as many threads before and after
//                                       (after only, cold), and the time a bare second
//                                       decode of the pictures in pairs takes; and
//                                       the first GROUPS (10) groups
//   bench_photos group [COUNT] [DAYS]   groups COUNT (20,000) random photos taken over
//                                       DAYS (1) days and prints the time
//   bench_photos compare [ROUNDS]       times the detail comparison of two burst frames
//                                       at the detail pictures' size, after their
//                                       keypoints are matched, over ROUNDS (100)
//   bench_photos costs DIR [COUNT]      times on one thread, over the first COUNT (30)
//                                       pictures below DIR, what a photo costs to
//                                       analyse at the print's size and at the detail
//                                       size and to give its keypoints, and what a
//                                       pair of neighbours costs to match and compare
//   bench_photos claiming DIR [COUNT]   writes COUNT (16) progressive JPEGs of 20 KB that
//                                       each claim 9,000 × 8,000 pixels: each would have
//                                       the decoder hold 216 MB
//   bench_photos screenshots            lists the screenshots of the home folder
//   bench_photos pages DIR              draws the document pages of tests/data/documents
#include "CalibrationPages.h"
#include "TypicalNeverTouch.h"
#include "photos/KeptPictures.h"
#include "photos/PhotoAnalysis.h"
#include "photos/PhotoDiscovery.h"
#include "photos/PhotoGrouping.h"
#include "photos/PhotoVerification.h"
#include "photos/Strictness.h"
#include "support/HostilePicture.h"
#include "imaging/FeaturePrint.h"
#include "imaging/PictureAgreement.h"
#include "platform/desktop/Symbols.h"
#include "platform/formats/PictureReader.h"
#include "util/Pools.h"
#include "util/Threads.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <cstdio>
#include <ctime>
#include <set>
#include <unistd.h>

namespace {

const QSize sceneSize(4000, 3000);

// Of the pictures `generate` draws, one burst of three in every thirty and one page
// in every ten: a tenth of them each.
constexpr int burstEvery = 30;
bool isBurstFrame(int number) { return number % burstEvery < 3; }
bool isPage(int number) { return number % 10 == 3; }

// The folders of one burst and of different scenes of one look: their pictures'
// names and the seeds they are drawn from (other than those of `generate`).
constexpr char burstPrefix[] = "BURST";
constexpr char scenePrefix[] = "SCENE";
constexpr quint32 burstSeed = 900'001;
constexpr quint32 sceneSeeds = 1'000'000;
constexpr quint32 sceneLook = 7;

// A share of the full size, for pictures drawn smaller (1 for 12 megapixels).
struct Drawing
{
    qreal scale = 1;

    QSize size() const { return (QSizeF(sceneSize) * scale).toSize().expandedTo(QSize(8, 6)); }
};

// Noise at `cells` × `cells * 3 / 4` values, enlarged smoothly to the scene: one
// octave of a landscape's light and shade.
QImage octave(QRandomGenerator& random, int cells, int hue, const Drawing& drawing)
{
    QImage small(cells, cells * 3 / 4, QImage::Format_RGB32);
    for (int y = 0; y < small.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(small.scanLine(y));
        for (int x = 0; x < small.width(); ++x)
            line[x] = QColor::fromHsv((hue + int(random.bounded(60))) % 360, int(random.bounded(40, 200)),
                                      int(random.bounded(30, 250)))
                          .rgb();
    }
    return small.scaled(drawing.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Grain of a camera's sensor, a few levels in every pixel.
void grain(QImage& image, QRandomGenerator& random)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int d = int(random.bounded(17)) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                           std::clamp(qBlue(c) + d, 0, 255));
        }
    }
}

// A 12-megapixel scene with the detail of a photograph: light and shade at three
// scales, a few lit objects with soft edges, and grain. `shot` moves the camera a
// little, as between the frames of a burst. The hue, the coarsest light and shade
// and the lit objects are drawn from `look` (by default the seed): scenes of one
// look share their colour and layout, which the feature print sees, and differ in
// their finer light and shade and their grain, all that a photograph's detail is.
QImage scene(quint32 seed, int shot, const Drawing& drawing, std::optional<quint32> look = {}, bool grainy = true)
{
    QRandomGenerator lookRandom(look.value_or(seed));
    QRandomGenerator ownRandom(seed);
    QRandomGenerator& random = look ? ownRandom : lookRandom;
    const int hue = int(lookRandom.bounded(360));
    QImage image = octave(lookRandom, 12, hue, drawing);
    QPainter painter(&image);
    painter.setOpacity(0.45);
    painter.drawImage(0, 0, octave(random, 80, hue, drawing));
    painter.setOpacity(0.3);
    painter.drawImage(0, 0, octave(random, 500, hue, drawing));
    painter.setOpacity(1);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(drawing.scale, drawing.scale);
    painter.translate(shot * 40, shot * 25);
    for (int i = 0; i < 12; ++i) {
        const QPointF centre(lookRandom.bounded(4000), lookRandom.bounded(3000));
        const qreal radius = lookRandom.bounded(150, 700);
        QRadialGradient light(centre, radius);
        light.setColorAt(0, QColor::fromHsv(int(lookRandom.bounded(360)), 160, 240, 220));
        light.setColorAt(1, QColor::fromHsv(int(lookRandom.bounded(360)), 200, 60, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(light);
        painter.drawEllipse(centre, radius, radius * (0.5 + lookRandom.bounded(0.5)));
    }
    painter.end();
    if (grainy)
        grain(image, random);
    return image;
}

// A calibration page photographed on a desk: the page in perspective on a textured
// scene, enlarged to the scene's size.
QImage photographedPage(const QImage& page, quint32 seed, const Drawing& drawing)
{
    QImage image = scene(seed, 0, drawing);
    const QPolygonF from({QPointF(0, 0), QPointF(page.width(), 0), QPointF(page.width(), page.height()),
                          QPointF(0, page.height())});
    const QPolygonF to({QPointF(1300, 250), QPointF(2750, 280), QPointF(2900, 2800), QPointF(1150, 2780)});
    QTransform perspective;
    QTransform::quadToQuad(from, to, perspective);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    painter.setTransform(perspective * QTransform::fromScale(drawing.scale, drawing.scale));
    painter.drawImage(0, 0, page);
    painter.end();
    return image;
}

// Pictures dated `secondsApart` one after the other, the last a minute ago, so that
// a burst or an afternoon's photos lie within the hour they were taken in.
void dateInTurn(const QString& path, int number, int count, int secondsApart)
{
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(QDateTime::currentDateTime().addSecs(-60 - qint64(count - number) * secondsApart),
                         QFileDevice::FileModificationTime);
}

QString pictureIn(const QString& dir, const char* prefix, int number)
{
    return QDir(dir).filePath(QLatin1String(prefix) + QStringLiteral("_%1.jpg").arg(number, 5, 10, QLatin1Char('0')));
}

// `frame` of a burst from `wide`, the scene drawn a twenty-fifth larger than a
// frame: the camera shaken within 2 % of the frame either way, the exposure within
// 4 %, and the sensor's own grain in each.
QImage burstFrame(const QImage& wide, int frame, const Drawing& drawing)
{
    QRandomGenerator random(quint32(frame) + 1);
    const QSize size = drawing.size();
    const QPoint shake(int(random.bounded(wide.width() - size.width() + 1)),
                       int(random.bounded(wide.height() - size.height() + 1)));
    const double exposure = 0.96 + random.bounded(0.08);
    QImage image = wide.copy(QRect(shake, size));
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            line[x] = qRgb(std::min(255, int(qRed(c) * exposure)), std::min(255, int(qGreen(c) * exposure)),
                           std::min(255, int(qBlue(c) * exposure)));
        }
    }
    grain(image, random);
    return image;
}

// COUNT frames of one burst, taken a few seconds apart.
int generateBurst(const QString& dir, int count, const Drawing& drawing)
{
    QDir().mkpath(dir);
    const QImage wide = scene(burstSeed, 0, Drawing{drawing.scale * 1.04}, {}, false);
    QList<int> numbers(count);
    std::iota(numbers.begin(), numbers.end(), 0);
    QtConcurrent::blockingMap(numbers, [&](int i) {
        const QString path = pictureIn(dir, burstPrefix, i);
        burstFrame(wide, i, drawing).save(path, "JPEG", 90);
        dateInTurn(path, i, count, 3);
    });
    std::printf("%d frames of one burst in %s\n", count, qPrintable(dir));
    return 0;
}

// COUNT different scenes of one colour and layout, taken within the hour: the
// feature print puts them close together, though no two show the same thing.
int generateScenes(const QString& dir, int count, const Drawing& drawing)
{
    QDir().mkpath(dir);
    QList<int> numbers(count);
    std::iota(numbers.begin(), numbers.end(), 0);
    QtConcurrent::blockingMap(numbers, [&](int i) {
        const QString path = pictureIn(dir, scenePrefix, i);
        scene(quint32(sceneSeeds + i), 0, drawing, sceneLook).save(path, "JPEG", 90);
        dateInTurn(path, i, count, 30);
    });
    std::printf("%d different scenes of one look in %s\n", count, qPrintable(dir));
    return 0;
}

int generate(const QString& dir, int count, const Drawing& drawing, int hours)
{
    QDir().mkpath(dir);
    Symbols::loadFonts();
    const QList<CalibrationPages::Page> pages = CalibrationPages::all();
    QList<int> numbers;
    for (int i = 0; i < count; ++i)
        numbers.append(i);
    const QDateTime now = QDateTime::currentDateTime();
    // Of every thirty pictures the first three are a burst, and of every ten the
    // fourth is a page.
    QtConcurrent::blockingMap(numbers, [&](int i) {
        QImage image;
        if (isBurstFrame(i))
            image = scene(quint32(i / burstEvery * burstEvery), i % burstEvery, drawing);
        else if (isPage(i))
            image = photographedPage(pages[(i / 10) % pages.size()].image, quint32(i), drawing);
        else
            image = scene(quint32(i), 0, drawing);
        const QString path = QDir(dir).filePath(QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        image.save(path, "JPEG", 90);
        QFile file(path);
        if (hours > 0 && file.open(QIODevice::ReadWrite))
            file.setFileTime(now.addSecs(-qint64(i / 10) * hours * 3600), QFileDevice::FileModificationTime);
    });
    std::printf("%d pictures in %s\n", count, qPrintable(dir));
    return 0;
}

// Photos per second of a bare scaled decode of every file, on as many threads as
// the analysis and within the same budget: the floor under anything that reads
// pictures.
double decodeFloor(const QList<QUrl>& urls, QThreadPool& walks, DecodingBudget& budget)
{
    QElapsedTimer timer;
    timer.start();
    std::atomic<qsizetype> next = 0;
    std::atomic<qsizetype> decoded = 0;
    runOnThreads(walks, QThread::idealThreadCount(), [&] {
        for (qsizetype i = next++; i < urls.size(); i = next++) {
            PictureReader reader(urls[i].toLocalFile());
            decoded += !reader.read(PhotoAnalysis::thumbnailSize(reader.size()), &budget).isNull();
        }
    });
    return decoded * 1000.0 / std::max<qint64>(1, timer.elapsed());
}

// The photos of the look-alike pairs compared in detail at `threshold`.
QList<AnalyzedPhoto> inPairs(const QList<AnalyzedPhoto>& photos, float threshold, QThreadPool& walks)
{
    const QList<AnalyzedPhoto> ordered = PhotoGrouping::ordered(photos);
    std::set<int> found;
    for (const PhotoGrouping::Candidate& pair :
         PhotoGrouping::nearestFew(PhotoGrouping::candidates(ordered, threshold, walks), ordered.size()))
        found.insert({pair.first, pair.second});
    QList<AnalyzedPhoto> paired;
    for (const int index : found)
        paired.append(ordered[index]);
    return paired;
}

// The time `work` takes over each of the photos, on as many threads as the check.
qint64 timedOnThreads(const QList<AnalyzedPhoto>& photos, QThreadPool& walks,
                      const std::function<void(const AnalyzedPhoto&)>& work)
{
    QElapsedTimer timer;
    timer.start();
    std::atomic<qsizetype> next = 0;
    runOnThreads(walks, QThread::idealThreadCount(), [&] {
        for (qsizetype k = next++; k < photos.size(); k = next++)
            work(photos[k]);
    });
    return timer.elapsed();
}

// The time to decode, bare at the detail size, each picture of a look-alike pair
// once: what the detail check costs at the least, keypoints and comparison aside.
qint64 secondDecodes(const QList<AnalyzedPhoto>& paired, QThreadPool& walks, DecodingBudget& budget)
{
    return timedOnThreads(paired, walks, [&](const AnalyzedPhoto& photo) {
        PhotoAnalysis::uprightPicture(photo.item.url, PictureAgreement::detailSide, budget);
    });
}

// The processor time the process has used on all its threads, in seconds: beside the
// time on the clock, what a phase costs on a machine busy with other work too.
double cpuSeconds()
{
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

// The most memory the process has held (VmHWM), in MB.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// What a picture of `generate` or of the burst and scene folders was drawn as: the
// burst it is a frame of (-1 for none), and whether it is a page. Pictures named
// otherwise count as scenes.
struct DrawnAs
{
    int burst = -1;
    bool page = false;
};

DrawnAs drawnAs(const QString& fileName)
{
    if (fileName.startsWith(QLatin1String(burstPrefix)))
        return {std::numeric_limits<int>::max(), false};
    if (!fileName.startsWith(QStringLiteral("IMG_")))
        return {};
    const int number = fileName.mid(4, 5).toInt();
    return {isBurstFrame(number) ? number / burstEvery : -1, isPage(number)};
}

// The look-alike pairs compared in detail by what was drawn: frames of one burst,
// two photographed pages, or two different scenes (a page and a scene among them),
// with how many of each were found the same.
void printPairKinds(const QList<AnalyzedPhoto>& photos, const PhotoVerdicts& verdicts)
{
    const QList<AnalyzedPhoto> ordered = PhotoGrouping::ordered(photos);
    const QStringList kinds = {QStringLiteral("burst frames"), QStringLiteral("pages"), QStringLiteral("different scenes")};
    int count[3] = {}, same[3] = {};
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        for (qsizetype j = i + 1; j < ordered.size(); ++j) {
            if (!verdicts.checked(ordered[i].item, ordered[j].item))
                continue;
            const DrawnAs a = drawnAs(ordered[i].item.url.fileName()), b = drawnAs(ordered[j].item.url.fileName());
            const int kind = a.burst >= 0 && a.burst == b.burst ? 0 : a.page && b.page ? 1 : 2;
            ++count[kind];
            same[kind] += verdicts.same(ordered[i].item, ordered[j].item);
        }
    }
    for (int kind = 0; kind < 3; ++kind)
        std::printf("  pairs of %s: %d, %d of them the same\n", qPrintable(kinds[kind]), count[kind], same[kind]);
}

qlonglong largest(const QList<PhotoGroup>& groups)
{
    qsizetype most = 0;
    for (const PhotoGroup& group : groups)
        most = std::max(most, group.items.size());
    return qlonglong(most);
}

std::optional<Strictness> strictnessNamed(const QString& name)
{
    const QStringList names = {QStringLiteral("loose"), QStringLiteral("normal"), QStringLiteral("strict")};
    return Strictnesses::fromRaw(int(names.indexOf(name)));
}

// The page cache emptied, so that the next read of a file comes from the disk (as
// root; a no-op otherwise).
void dropCaches()
{
    sync();
    QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
    if (drop.open(QIODevice::WriteOnly))
        drop.write("3\n");
}

// The time finding the keypoints of each photo in a look-alike pair takes, no pair
// compared: beside the scan's analysis, the least a detail check by keypoints could
// cost. The pictures the analysis kept are taken as they are, the others decoded.
qint64 keypointsAlone(const QList<AnalyzedPhoto>& paired, const KeptPictures& kept, QThreadPool& walks,
                      DecodingBudget& budget)
{
    return timedOnThreads(paired, walks, [&](const AnalyzedPhoto& photo) {
        const QImage grey = kept.of(photo.item.url);
        PictureAgreement::detailOf(grey.isNull() ? PhotoVerification::greyOf(photo, budget, {}) : grey);
    });
}

int analyze(const QString& dir, Strictness strictness, int shown, bool cold)
{
    Pools pools;
    QElapsedTimer timer;
    timer.start();
    const QList<QUrl> urls = PhotoDiscovery::findImages(dir, {}, typicalNeverTouchList(), pools.walks());
    const qint64 found = timer.elapsed();
    // Cold, the analysis must be the first to read the files: the floor is measured
    // after it alone, warm.
    const double floorBefore = cold ? 0 : decodeFloor(urls, pools.walks(), pools.decoding());
    // The scan as the app runs it: the first files analysed at the detail size, their
    // pictures kept for the detail check.
    timer.restart();
    double cpu = cpuSeconds();
    KeptPictures kept;
    const QList<AnalyzedPhoto> photos =
        PhotoAnalysis::analyze(urls, {}, pools.walks(), pools.decoding(), {}, {}, &kept).photos;
    const qint64 analysed = timer.elapsed();
    const double analysisCpu = cpuSeconds() - cpu;
    timer.restart();
    const float threshold = Strictnesses::threshold(strictness);
    cpu = cpuSeconds();
    PhotoVerification::Options options;
    options.kept = &kept;
    const PhotoVerification::Checked checked =
        PhotoVerification::check(photos, {}, threshold, {}, pools.walks(), pools.decoding(), {}, options);
    const qint64 verified = timer.elapsed();
    const double checkCpu = cpuSeconds() - cpu;
    timer.restart();
    const QList<PhotoGroup> groups = PhotoGrouping::group(photos, threshold, pools.walks(), &checked.verdicts);
    const qint64 grouped = timer.elapsed();
    const QList<AnalyzedPhoto> pairedInScan = inPairs(photos, threshold, pools.walks());
    const qint64 keypoints = keypointsAlone(pairedInScan, kept, pools.walks(), pools.decoding());
    const double peak = peakMegabytes();

    // The scan by the print alone, a scan of its own: each file decoded at the
    // print's size.
    if (cold)
        dropCaches();
    timer.restart();
    const QList<AnalyzedPhoto> printed = PhotoAnalysis::analyze(urls, {}, pools.walks(), pools.decoding()).photos;
    const qint64 analysedAlone = timer.elapsed();
    timer.restart();
    const QList<PhotoGroup> byPrint = PhotoGrouping::group(printed, threshold, pools.walks());
    const qint64 groupedByPrint = timer.elapsed();
    const double floorAfter = decodeFloor(urls, pools.walks(), pools.decoding());
    const double floor = cold ? floorAfter : (floorBefore + floorAfter) / 2;
    const QList<AnalyzedPhoto> paired = inPairs(printed, threshold, pools.walks());
    const qint64 decodingAgain = secondDecodes(paired, pools.walks(), pools.decoding());
    const qsizetype decodedAgain = paired.size();
    const qint64 alone = found + analysedAlone + groupedByPrint;
    const double rate = printed.size() * 1000.0 / std::max<qint64>(1, analysedAlone);
    std::printf("%lld pictures found in %lld ms\n", qlonglong(urls.size()), found);
    std::printf("analysis: %lld in %lld ms on %d threads: %.0f photos/s; floor (bare scaled decode) %.0f before, %.0f "
                "after: %.2fx the floor\n",
                qlonglong(printed.size()), analysedAlone, QThread::idealThreadCount(), rate, floorBefore, floorAfter,
                floor / std::max(1.0, rate));
    std::printf("the scan's analysis: %lld in %lld ms, %lld pictures kept for the detail check\n",
                qlonglong(photos.size()), analysed, qlonglong(kept.count()));
    std::printf("processor time: analysis %.1f s, detail check %.1f s (%.2fx)\n", analysisCpu, checkCpu,
                checkCpu / std::max(analysisCpu, 0.001));
    std::printf("detail check: %lld look-alike pairs in %lld ms%s%s; grouping %lld ms; %lld groups, the largest of "
                "%lld; scan in all %lld ms; peak memory %.0f MB\n",
                qlonglong(checked.verdicts.size()), verified, checked.error.isEmpty() ? "" : ": ",
                qPrintable(checked.error), grouped, qlonglong(groups.size()), largest(groups),
                found + analysed + verified + grouped, peak);
    std::printf("by the print alone (no detail check): %lld groups, the largest of %lld, in %lld ms; "
                "scan in all %lld ms\n",
                qlonglong(byPrint.size()), largest(byPrint), groupedByPrint, alone);
    std::printf("by the print and a bare second decode of the %lld pictures in pairs: %lld ms more; scan in all %lld ms\n",
                qlonglong(decodedAgain), decodingAgain, alone + decodingAgain);
    std::printf("least by keypoints (the scan's analysis and the keypoints of the %lld pictures in pairs, no pair "
                "compared): scan in all %lld ms\n",
                qlonglong(pairedInScan.size()), found + analysed + keypoints + grouped);
    printPairKinds(photos, checked.verdicts);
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

int compare(int rounds)
{
    const Drawing detail{0.25}; // 1000 × 750
    const PictureAgreement::Detail first = PictureAgreement::detailOf(scene(7, 0, detail));
    const PictureAgreement::Detail second = PictureAgreement::detailOf(scene(7, 1, detail));
    const PictureAgreement::Matching matching = PictureAgreement::match(first, second);
    PictureAgreement::Verdict verdict;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        verdict = PictureAgreement::compare(first, second, matching);
    std::printf("%dx%d burst frames: %s, inliers %d, tiles %d, differing %d; %.2f ms a comparison\n",
                first.size.width(), first.size.height(), verdict.same ? "same" : "apart", verdict.inliers,
                verdict.detailed, verdict.disagreeing, double(timer.nsecsElapsed()) / 1e6 / std::max(1, rounds));
    return 0;
}

// What one photo and one pair cost on one thread, over the first COUNT pictures
// below DIR in order, each pair a picture and the next: the analysis at the print's
// size and at the detail size, the detail (keypoints), the matching of a pair's
// keypoints and, where it needs them, the comparison of its pictures.
int costs(const QString& dir, int count)
{
    Pools pools;
    QList<QUrl> urls = PhotoDiscovery::findImages(dir, {}, typicalNeverTouchList(), pools.walks());
    std::sort(urls.begin(), urls.end());
    urls = urls.mid(0, count);
    DecodingBudget& budget = pools.decoding();
    QElapsedTimer timer;
    const auto timed = [&](auto work) {
        timer.start();
        work();
        return double(timer.nsecsElapsed()) / 1e6;
    };
    double plain = 0, detailed = 0, keypoints = 0, matching = 0, comparing = 0;
    int compared = 0;
    std::vector<PictureAgreement::Detail> details;
    for (const QUrl& url : urls) {
        plain += timed([&] { PhotoAnalysis::analyzeOne(url, budget); });
        QImage grey;
        detailed += timed([&] { grey = PhotoAnalysis::analyzeOne(url, budget, {}, true).detail; });
        keypoints += timed([&] { details.push_back(PictureAgreement::detailOf(grey)); });
    }
    for (std::size_t i = 1; i < details.size(); ++i) {
        PictureAgreement::Matching found;
        matching += timed([&] { found = PictureAgreement::match(details[i - 1], details[i]); });
        if (found.needsPictures) {
            comparing += timed([&] { PictureAgreement::compare(details[i - 1], details[i], found); });
            ++compared;
        }
    }
    const double n = std::max<double>(1, double(urls.size())), pairs = std::max<double>(1, n - 1);
    std::printf("%lld pictures on one thread: analysis %.1f ms, at the detail size %.1f ms, keypoints %.1f ms a picture; "
                "matching %.1f ms a pair; %d pairs compared in their pictures, %.1f ms each\n",
                qlonglong(urls.size()), plain / n, detailed / n, keypoints / n, matching / pairs, compared,
                comparing / std::max(1, compared));
    return 0;
}

int claiming(const QString& dir, int count)
{
    QDir().mkpath(dir);
    // A comment after the start marker makes each 20 KB, as the search asks of a photo.
    const QByteArray claims = jpegClaiming(9000, 8000, JpegScan::progressive);
    const QByteArray comment = QByteArray("\xFF\xFE\x46\x52", 4) + QByteArray(0x4652 - 2, 'x');
    for (int i = 0; i < count; ++i) {
        QFile file(QDir(dir).filePath(QStringLiteral("claims%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly) || file.write(claims.left(2) + comment + claims.mid(2)) < 0)
            return 1;
    }
    std::printf("%d pictures claiming 9000x8000 in %s\n", count, qPrintable(dir));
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
    const Drawing drawing{args.value(3, QStringLiteral("4000")).toDouble() / sceneSize.width()};
    if (mode == QStringLiteral("generate") && args.size() >= 2)
        return generate(args[1], args.value(2, QStringLiteral("2000")).toInt(), drawing,
                        args.value(4, QStringLiteral("0")).toInt());
    if (mode == QStringLiteral("burst") && args.size() >= 2)
        return generateBurst(args[1], args.value(2, QStringLiteral("200")).toInt(), drawing);
    if (mode == QStringLiteral("scenes") && args.size() >= 2)
        return generateScenes(args[1], args.value(2, QStringLiteral("100")).toInt(), drawing);
    const std::optional<Strictness> strictness = strictnessNamed(args.value(2, QStringLiteral("normal")));
    if (mode == QStringLiteral("analyze") && args.size() >= 2 && strictness)
        return analyze(args[1], *strictness, args.value(3, QStringLiteral("10")).toInt(),
                       args.value(4) == QStringLiteral("cold"));
    if (mode == QStringLiteral("group"))
        return group(args.value(1, QStringLiteral("20000")).toInt(), args.value(2, QStringLiteral("1")).toInt());
    if (mode == QStringLiteral("compare"))
        return compare(args.value(1, QStringLiteral("100")).toInt());
    if (mode == QStringLiteral("costs") && args.size() >= 2)
        return costs(args[1], args.value(2, QStringLiteral("30")).toInt());
    if (mode == QStringLiteral("claiming") && args.size() >= 2)
        return claiming(args[1], args.value(2, QStringLiteral("16")).toInt());
    if (mode == QStringLiteral("screenshots"))
        return screenshots();
    if (mode == QStringLiteral("pages") && args.size() >= 2)
        return pages(args[1]);
    std::fprintf(stderr, "usage: bench_photos generate DIR [COUNT] | burst DIR [COUNT] | scenes DIR [COUNT] | "
                         "analyze DIR [STRICTNESS [GROUPS [cold]]] | group [COUNT] [DAYS] | "
                         "compare [ROUNDS] | costs DIR [COUNT] | claiming DIR [COUNT] | screenshots | pages DIR\n");
    return 2;
}

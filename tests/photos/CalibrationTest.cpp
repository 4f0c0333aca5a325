#include "DrawnPictures.h"
#include "photos/PhotoAnalysis.h"
#include "photos/PhotoGrouping.h"
#include "photos/PhotoVerification.h"
#include "photos/Strictness.h"
#include "imaging/PagePrint.h"
#include "imaging/PhotographedPage.h"
#include "imaging/PictureAgreement.h"
#include "platform/desktop/Symbols.h"
#include "support/TestDir.h"
#include "platform/formats/DecodingBudget.h"
#include "platform/formats/PictureLimit.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRandomGenerator>
#include <QSet>
#include <QThreadPool>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

// The feature print keeps the grouping thresholds meaningful on real photographs
// (tests/data/photos) and on the other pictures a Pictures folder holds: icons,
// gradients, screenshots and a drawing (tests/data/graphics); see their READMEs.
// Near-identical copies lie below 0.1, the same scene slightly moved below 0.5
// (median), different photos above 0.6; and by the strictness thresholds, in order
// of weight: unrelated pictures above the loose one and copies under the strict
// one, pictures that differ only in colour above the strict one, a grey copy under
// the normal one, two views of one scene under the loose one.
//
// Pages of paper (tests/data/documents) lie close in the feature print whatever
// they say, so pictures of pages join only when their layout prints agree too:
// different pages never join, a page's resized copy joins it at the strict
// threshold and its rescan at the normal one. The copies and views of the
// pictures above keep agreeing in their layout prints, so the page test parts
// none of them.
namespace {

// A picture analysed as the scan of a folder does: its first files decoded at the
// detail size (their grey pictures kept for the detail check), the others at the
// print's own. About half the pictures, by their names, are analysed each way, so
// that every verdict holds for both.
std::optional<AnalyzedPhoto> analysedAsScanned(const QUrl& url, DecodingBudget& budget)
{
    int sum = 0;
    for (const QChar c : url.fileName())
        sum += c.unicode();
    return PhotoAnalysis::analyzeOne(url, budget, {}, sum % 2 == 1).photo;
}

const float loose = Strictnesses::threshold(Strictness::loose);
const float normal = Strictnesses::threshold(Strictness::normal);
const float strict = Strictnesses::threshold(Strictness::strict);

QStringList filesIn(const char* folder, const QString& pattern)
{
    const QDir dir(QStringLiteral(BRIMSTACK_TEST_DATA "/") + QLatin1String(folder));
    QStringList files;
    for (const QString& name : dir.entryList({pattern}, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}

QStringList photoFiles()
{
    return filesIn("photos", QStringLiteral("*.jpg"));
}

QStringList graphicFiles()
{
    return filesIn("graphics", QStringLiteral("*.png"));
}

QStringList documentFiles()
{
    return filesIn("documents", QStringLiteral("*.png"));
}

// The pairs of graphics that show one thing in other colours.
bool differOnlyInColour(const QString& a, const QString& b)
{
    static const QList<QSet<QString>> pairs = {
        {QStringLiteral("icon-program-blue.png"), QStringLiteral("icon-library-green.png")},
        {QStringLiteral("drawing.png"), QStringLiteral("drawing-recoloured.png")}};
    return pairs.contains(QSet<QString>{QFileInfo(a).fileName(), QFileInfo(b).fileName()});
}

bool isIcon(const QString& file)
{
    return QFileInfo(file).fileName().startsWith(QStringLiteral("icon-"));
}

float distance(const QImage& a, const QImage& b)
{
    const std::vector<float> va = *PhotoAnalysis::vectorOf(a);
    const std::vector<float> vb = *PhotoAnalysis::vectorOf(b);
    float sum = 0;
    for (std::size_t i = 0; i < va.size(); ++i)
        sum += (va[i] - vb[i]) * (va[i] - vb[i]);
    return std::sqrt(sum);
}

QImage asJpeg(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return QImage::fromData(bytes, "JPEG");
}

QImage reencoded(const QImage& image)
{
    return asJpeg(image, 60);
}

QImage resized(const QImage& image)
{
    return image.scaled(image.size() * 0.6, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// A 5 × 5 box blur.
QImage blurred(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    QImage out(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            int r = 0, g = 0, b = 0, n = 0;
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    const int sx = std::clamp(x + dx, 0, image.width() - 1);
                    const int sy = std::clamp(y + dy, 0, image.height() - 1);
                    const QRgb p = image.pixel(sx, sy);
                    r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
                }
            }
            out.setPixel(x, y, qRgb(r / n, g / n, b / n));
        }
    }
    return out;
}

// Every channel through `change`, clamped to 0 to 255.
QImage remapped(const QImage& source, const std::function<int(int)>& change)
{
    QImage image = source.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(change(qRed(p)), 0, 255), std::clamp(change(qGreen(p)), 0, 255),
                           std::clamp(change(qBlue(p)), 0, 255));
        }
    }
    return image;
}

QImage brightened(const QImage& image)
{
    return remapped(image, [](int v) { return v + 20; });
}

QImage exposed(const QImage& image, double factor)
{
    return remapped(image, [factor](int v) { return int(std::lround(v * factor)); });
}

QImage grey(const QImage& image)
{
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// Two frames of one scene, the second moved by `move` (shares of the width and
// height): both are cut from the picture, each smaller than it by the move.
std::pair<QImage, QImage> framesOf(const QImage& image, QPointF move)
{
    const int dx = int(image.width() * move.x());
    const int dy = int(image.height() * move.y());
    const QSize frame(image.width() - dx, image.height() - dy);
    return {image.copy(QRect(QPoint(0, 0), frame)), image.copy(QRect(QPoint(dx, dy), frame))};
}

// The same scene framed 3 % further right and down.
std::pair<QImage, QImage> shifted(const QImage& image)
{
    return framesOf(image, {0.03, 0.03});
}

// The central part of a picture, `share` of each side.
QImage centre(const QImage& image, double share)
{
    const QSize frame = image.size() * share;
    return image.copy(QRect(QPoint((image.width() - frame.width()) / 2, (image.height() - frame.height()) / 2), frame));
}

// The scene and the scene turned 3° about its centre, both cut to the largest
// frame of the picture's shape that the turned picture still fills.
std::pair<QImage, QImage> turned(const QImage& image)
{
    const double angle = 3 * M_PI / 180;
    const double aspect = double(std::max(image.width(), image.height())) / std::min(image.width(), image.height());
    const double share = 1 / (std::cos(angle) + aspect * std::sin(angle));
    const QImage rotated = image.transformed(QTransform().rotate(3), Qt::SmoothTransformation);
    const QSize frame = image.size() * share;
    return {centre(image, share),
            rotated.copy(QRect(QPoint((rotated.width() - frame.width()) / 2, (rotated.height() - frame.height()) / 2), frame))};
}

QImage cropped(const QImage& image)
{
    return centre(image, 0.95);
}

// 4 % cut off, 2 % on each side.
QImage croppedByFour(const QImage& image)
{
    return centre(image, 0.96);
}

// Whether the page test lets two pictures join.
bool samePage(const QImage& a, const QImage& b)
{
    return PagePrint::samePage(PagePrint::of(a).value_or(std::vector<float>{}),
                               PagePrint::of(b).value_or(std::vector<float>{}));
}

QList<PhotoGroup> grouped(const QList<AnalyzedPhoto>& photos, float threshold)
{
    QThreadPool walks;
    DecodingBudget budget(PictureLimit::decodingBudget);
    const PhotoVerification::Checked checked = PhotoVerification::check(photos, {}, threshold, {}, walks, budget);
    EXPECT_TRUE(checked.error.isEmpty()) << checked.error.toStdString();
    return PhotoGrouping::group(photos, threshold, walks, &checked.verdicts);
}

float median(std::vector<float> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

TEST(CalibrationTest, NearIdenticalCopiesLieBelowOneTenth)
{
    const QList<std::pair<const char*, std::function<QImage(const QImage&)>>> variants = {
        {"re-encoded", reencoded}, {"resized", resized}, {"blurred", blurred}, {"brightened", brightened}};
    for (const QString& file : photoFiles()) {
        const QImage photo(file);
        for (const auto& [name, make] : variants) {
            const float d = distance(photo, make(photo));
            EXPECT_LT(d, 0.1f) << file.toStdString() << " " << name;
        }
    }
}

TEST(CalibrationTest, SameSceneSlightlyMovedLiesBelowTheLooseThreshold)
{
    std::vector<float> shifts, turns, crops;
    for (const QString& file : photoFiles()) {
        const QImage photo(file);
        const auto [left, right] = shifted(photo);
        shifts.push_back(distance(left, right));
        const auto [upright, turn] = turned(photo);
        turns.push_back(distance(upright, turn));
        crops.push_back(distance(photo, cropped(photo)));
    }
    EXPECT_LT(median(shifts), 0.5f);
    EXPECT_LT(median(turns), 0.5f);
    EXPECT_LT(median(crops), 0.5f);
}

TEST(CalibrationTest, DifferentPhotosLieAboveSixTenths)
{
    const QStringList files = photoFiles();
    ASSERT_GE(files.size(), 5);
    for (qsizetype i = 0; i < files.size(); ++i) {
        for (qsizetype j = i + 1; j < files.size(); ++j) {
            const float d = distance(QImage(files[i]), QImage(files[j]));
            EXPECT_GT(d, 0.6f) << files[i].toStdString() << " " << files[j].toStdString();
        }
    }
}

// Icons, screenshots, gradients and photographs of different things, and icons
// saved as JPEG as users keep them.
TEST(CalibrationTest, UnrelatedPicturesLieAboveTheLooseThreshold)
{
    const QStringList files = photoFiles() + graphicFiles();
    ASSERT_GE(files.size(), 30);
    for (qsizetype i = 0; i < files.size(); ++i) {
        for (qsizetype j = i + 1; j < files.size(); ++j) {
            if (differOnlyInColour(files[i], files[j]))
                continue;
            const QImage a(files[i]);
            const QImage b(files[j]);
            const std::string pair = files[i].toStdString() + " " + files[j].toStdString();
            EXPECT_GT(distance(a, b), loose) << pair;
            if (isIcon(files[i]) && isIcon(files[j])) {
                EXPECT_GT(distance(asJpeg(a, 85), asJpeg(b, 85)), loose) << pair << " as JPEG";
            }
        }
    }
}

// Resized, recompressed and 4 %-cropped copies of every picture; for photographs
// also copies 10 % brighter or darker, and consecutive frames of a burst (the
// camera moved by 1 % of the width and 0.5 % of the height). A brighter copy of a
// graphic washes its light greys out into the white around them, so graphics are
// not held to it.
TEST(CalibrationTest, CopiesAndBurstFramesLieUnderTheStrictThreshold)
{
    using Variant = std::pair<const char*, std::function<QImage(const QImage&)>>;
    const QList<Variant> copies = {{"resized", resized}, {"recompressed", reencoded}, {"cropped", croppedByFour}};
    const QList<Variant> photoCopies = {{"brighter", [](const QImage& i) { return exposed(i, 1.1); }},
                                        {"darker", [](const QImage& i) { return exposed(i, 0.9); }}};
    const QStringList photos = photoFiles();
    for (const QString& file : photos + graphicFiles()) {
        const QImage picture(file);
        const bool photo = photos.contains(file);
        for (const auto& [name, make] : copies + (photo ? photoCopies : QList<Variant>{})) {
            const QImage copy = make(picture);
            EXPECT_LT(distance(picture, copy), strict) << file.toStdString() << " " << name;
            EXPECT_TRUE(samePage(picture, copy)) << file.toStdString() << " " << name;
        }
        if (photo) {
            const auto [first, next] = framesOf(picture, {0.01, 0.005});
            EXPECT_LT(distance(first, next), strict) << file.toStdString() << " burst";
            EXPECT_TRUE(samePage(first, next)) << file.toStdString() << " burst";
        }
    }
}

TEST(CalibrationTest, PicturesThatDifferOnlyInColourLieAboveTheStrictThreshold)
{
    const QDir dir(QStringLiteral(BRIMSTACK_TEST_DATA "/graphics"));
    for (const auto& [a, b] : {std::pair{"icon-program-blue.png", "icon-library-green.png"},
                               std::pair{"drawing.png", "drawing-recoloured.png"}}) {
        const QString first = dir.filePath(QLatin1String(a));
        const QString second = dir.filePath(QLatin1String(b));
        ASSERT_TRUE(differOnlyInColour(first, second));
        EXPECT_GT(distance(QImage(first), QImage(second)), strict) << a << " " << b;
    }
}

TEST(CalibrationTest, AGreyCopyOfAColourPhotoLiesUnderTheNormalThreshold)
{
    for (const QString& file : photoFiles()) {
        const QImage photo(file);
        EXPECT_LT(distance(photo, grey(photo)), normal) << file.toStdString();
        EXPECT_TRUE(samePage(photo, grey(photo))) << file.toStdString();
    }
}

// Two crops of one photo, the second a tenth of the width further right.
TEST(CalibrationTest, TwoViewsOfOneSceneLieUnderTheLooseThreshold)
{
    for (const QString& file : photoFiles()) {
        const auto [left, right] = framesOf(QImage(file), {0.1, 0});
        EXPECT_LT(distance(left, right), loose) << file.toStdString();
        EXPECT_TRUE(samePage(left, right)) << file.toStdString();
    }
}

// A copy at half the size, saved again as JPEG.
QImage resizedAndResaved(const QImage& page)
{
    return asJpeg(page.scaled(page.size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation), 85);
}

// The page through a scanner once more: turned by 1° on a light grey lid, a grey
// cast, noise, 1.5 % cut off the left and top, saved as JPEG.
QImage rescanned(const QImage& page, quint32 seed)
{
    QImage scan(page.size(), QImage::Format_RGB32);
    scan.fill(QColor(236, 236, 234));
    {
        QPainter painter(&scan);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(page.width() / 2.0, page.height() / 2.0);
        painter.rotate(1);
        painter.translate(-page.width() / 2.0, -page.height() / 2.0);
        painter.drawImage(0, 0, page);
    }
    QRandomGenerator random(seed);
    scan = remapped(scan, [&](int v) { return 16 + v * 84 / 100 + int(random.bounded(13)) + int(random.bounded(13)) - 12; });
    const QPoint cut(page.width() * 15 / 1000, page.height() * 15 / 1000);
    return asJpeg(scan.copy(QRect(cut, page.size() - QSize(cut.x(), cut.y()))), 80);
}

// Every calibration page with its resized copy and its rescan, analysed from files
// as a scan analyses them.
class DocumentCalibrationTest : public testing::Test
{
protected:
    struct Page
    {
        QString name;
        AnalyzedPhoto original;
        AnalyzedPhoto resized;
        AnalyzedPhoto rescan;

        QList<AnalyzedPhoto> versions() const { return {original, resized, rescan}; }
    };

    static void SetUpTestSuite()
    {
        folder = new TestDir;
        pages = new QList<Page>;
        quint32 seed = 1;
        for (const QString& file : documentFiles()) {
            const QImage page(file);
            const QString name = QFileInfo(file).completeBaseName();
            pages->append({name, analysed(name + QStringLiteral(".png"), page),
                           analysed(name + QStringLiteral("-resized.jpg"), resizedAndResaved(page)),
                           analysed(name + QStringLiteral("-rescan.jpg"), rescanned(page, seed++))});
        }
    }

    static void TearDownTestSuite()
    {
        delete pages;
        delete folder;
    }

    static AnalyzedPhoto analysed(const QString& name, const QImage& image)
    {
        const QString path = folder->path(name);
        image.save(path);
        DecodingBudget budget(PictureLimit::decodingBudget);
        return analysedAsScanned(QUrl::fromLocalFile(path), budget).value_or(AnalyzedPhoto{});
    }

    static bool join(const AnalyzedPhoto& a, const AnalyzedPhoto& b, float threshold)
    {
        return !grouped({a, b}, threshold).isEmpty();
    }

    // The page a picture shows, from its file name.
    static QString pageOf(const PhotoItem& item) { return item.url.fileName().section(u'.', 0, 0).section(QStringLiteral("-re"), 0, 0); }

    static inline TestDir* folder = nullptr;
    static inline QList<Page>* pages = nullptr;
};

TEST_F(DocumentCalibrationTest, EveryVersionOfEveryPageIsSeenAsAPage)
{
    ASSERT_GE(pages->size(), 12);
    for (const Page& page : *pages) {
        for (const AnalyzedPhoto& version : page.versions()) {
            ASSERT_FALSE(version.vector.empty()) << version.item.url.fileName().toStdString();
            EXPECT_EQ(version.page.size(), std::size_t(PagePrint::length)) << version.item.url.fileName().toStdString();
        }
    }
    for (const QString& file : photoFiles())
        EXPECT_FALSE(PagePrint::of(QImage(file))) << file.toStdString();
}

TEST_F(DocumentCalibrationTest, AResizedCopyJoinsAtTheStrictThresholdAndARescanAtTheNormalOne)
{
    for (const Page& page : *pages) {
        EXPECT_TRUE(join(page.original, page.resized, strict)) << page.name.toStdString();
        EXPECT_TRUE(join(page.original, page.rescan, normal)) << page.name.toStdString();
        EXPECT_TRUE(join(page.resized, page.rescan, normal)) << page.name.toStdString();
    }
}

TEST_F(DocumentCalibrationTest, DifferentPagesNeverJoinInAnyVersion)
{
    for (qsizetype i = 0; i < pages->size(); ++i) {
        for (qsizetype j = i + 1; j < pages->size(); ++j) {
            for (const AnalyzedPhoto& a : (*pages)[i].versions()) {
                for (const AnalyzedPhoto& b : (*pages)[j].versions())
                    EXPECT_FALSE(join(a, b, normal)) << a.item.url.fileName().toStdString() << " "
                                                     << b.item.url.fileName().toStdString();
            }
        }
    }
}

// All versions of all pages at once: no group holds two pages, at any strictness,
// and at the normal one each page's three versions make one group.
TEST_F(DocumentCalibrationTest, GroupingKeepsEveryPageToAGroupOfItsOwn)
{
    QList<AnalyzedPhoto> all;
    for (const Page& page : *pages)
        all += page.versions();
    for (const Strictness strictness : Strictnesses::all) {
        const QList<PhotoGroup> groups = grouped(all, Strictnesses::threshold(strictness));
        for (const PhotoGroup& group : groups) {
            QSet<QString> shown;
            for (const PhotoItem& item : group.items)
                shown.insert(pageOf(item));
            EXPECT_EQ(shown.size(), 1) << QStringList(shown.values()).join(u' ').toStdString();
        }
        if (strictness == Strictness::normal) {
            EXPECT_EQ(groups.size(), pages->size());
            for (const PhotoGroup& group : groups)
                EXPECT_EQ(group.items.size(), 3) << pageOf(group.items.first()).toStdString();
        }
    }
}


// What a Pictures folder holds beside the calibration pages, drawn by the tests
// (DrawnPictures): pages two at a time on one template, each as a phone photographs
// it, screenshots of windows with other text, and bursts of the photographs, one
// with a moving subject. The print proposes, the detail decides: pictures of one
// template, windows with other text and different scenes never join, whatever their
// distance; every photographed page lies within the loose threshold of its page and
// shows the same thing; every burst is one group.
class DetailCalibrationTest : public testing::Test
{
protected:
    struct Picture
    {
        QString kind;
        QString name;
        AnalyzedPhoto analysed;
        PictureAgreement::Detail detail;
    };

    static void SetUpTestSuite()
    {
        Symbols::loadFonts();
        folder = new TestDir;
        pictures = new QList<Picture>;
        quint32 seed = 1;
        for (const DrawnPictures::Drawn& page : DrawnPictures::pages()) {
            add(page.kind, page.name, page.image, "png");
            for (const DrawnPictures::Photographed& photo : DrawnPictures::photographed(page.image, seed++))
                add(page.kind, page.name + u'~' + photo.how, photo.image, "jpg");
        }
        for (const DrawnPictures::Drawn& screen : DrawnPictures::screens()) {
            add(screen.kind, screen.name, screen.image, "png");
            add(screen.kind, screen.name + QStringLiteral("~half size"), screen.image.scaled(screen.image.size() / 2,
                Qt::KeepAspectRatio, Qt::SmoothTransformation), "png");
        }
        QList<DrawnPictures::Drawn> photos;
        for (const QString& file : photoFiles()) {
            const QString name = QFileInfo(file).completeBaseName();
            photos.append({QStringLiteral("photo"), name, QImage(file)});
            for (const bool moving : {false, true}) {
                const QList<QImage> frames = DrawnPictures::burst(QImage(file), moving);
                for (qsizetype i = 0; i < frames.size(); ++i)
                    add(QStringLiteral("burst"), name + (moving ? QStringLiteral("-moving") : QString()) + u'~'
                            + QString::number(i), frames[i], "jpg");
            }
        }
        plainScenes = new QStringList;
        for (const DrawnPictures::Drawn& plain : DrawnPictures::flatGraphics() + DrawnPictures::blurredPhotographs(photos)) {
            const QList<QImage> frames = DrawnPictures::shakenBurst(plain.image);
            for (qsizetype i = 0; i < frames.size(); ++i)
                add(QStringLiteral("burst"), plain.name + u'~' + QString::number(i), frames[i], "jpg");
            plainScenes->append(plain.name);
        }
    }

    static void TearDownTestSuite()
    {
        delete plainScenes;
        delete pictures;
        delete folder;
    }

    static void add(const QString& kind, const QString& name, const QImage& image, const char* format)
    {
        const QString path = folder->path(QString(name).replace(u' ', u'_').replace(u'~', u'_') + u'.' + QLatin1String(format));
        ASSERT_TRUE(image.save(path, nullptr, 90)) << name.toStdString();
        const QUrl url = QUrl::fromLocalFile(path);
        DecodingBudget budget(PictureLimit::decodingBudget);
        const std::optional<AnalyzedPhoto> photo = analysedAsScanned(url, budget);
        ASSERT_TRUE(photo) << name.toStdString();
        // As the check of a folder makes it: held to the rule of text where a page was found.
        PictureAgreement::Detail detail =
            PictureAgreement::detailOf(PhotoAnalysis::uprightPicture(url, PictureAgreement::detailSide, budget));
        detail.paper = !photo->paper.empty();
        pictures->append({kind, name, *photo, std::move(detail)});
    }

    // The picture a copy was made of: its name before the "~".
    static QString original(const Picture& p) { return p.name.section(u'~', 0, 0); }

    static float distanceOf(const std::vector<float>& a, const std::vector<float>& b)
    {
        float sum = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            sum += (a[i] - b[i]) * (a[i] - b[i]);
        return std::sqrt(sum);
    }

    static float printDistance(const Picture& a, const Picture& b)
    {
        return distanceOf(a.analysed.vector, b.analysed.vector);
    }

    // The distance of the pages found in the two; -1 when one shows none.
    static float paperDistance(const Picture& a, const Picture& b)
    {
        const std::vector<float>& pa = a.analysed.paper;
        const std::vector<float>& pb = b.analysed.paper;
        return pa.empty() || pb.empty() ? -1 : distanceOf({pa.begin(), pa.end() - 1}, {pb.begin(), pb.end() - 1});
    }

    static bool isPage(const Picture& p) { return p.kind != QStringLiteral("burst") && !screenKinds.contains(p.kind); }

    static inline const QSet<QString> screenKinds = {QStringLiteral("terminal"), QStringLiteral("editor")};

    static std::string describe(const Picture& a, const Picture& b, const PictureAgreement::Verdict& v)
    {
        // By the print and the page test alone, at the normal threshold.
        const bool printAlone = printDistance(a, b) < normal && PagePrint::samePage(a.analysed.page, b.analysed.page);
        return QStringLiteral("%1 | %2: print %3 (%10 by it alone), inliers %4, covered %5, %6 tiles %7, differing %8, weakest %9")
            .arg(a.name, b.name)
            .arg(printDistance(a, b), 0, 'f', 3)
            .arg(v.inliers)
            .arg(v.covered, 0, 'f', 2)
            .arg(v.lineWork ? QStringLiteral("line work") : QStringLiteral("photo"))
            .arg(v.detailed)
            .arg(v.disagreeing)
            .arg(v.weakest, 0, 'f', 2)
            .arg(printAlone ? QStringLiteral("joined") : QStringLiteral("apart"))
            .toStdString();
    }

    static const Picture& named(const QString& name)
    {
        return *std::find_if(pictures->begin(), pictures->end(), [&](const Picture& p) { return p.name == name; });
    }

    // The frames of a burst of a plain or blurred picture.
    static QList<const Picture*> framesOf(const QString& scene)
    {
        QList<const Picture*> frames;
        for (const Picture& p : *pictures) {
            if (original(p) == scene)
                frames.append(&p);
        }
        return frames;
    }

    static inline TestDir* folder = nullptr;
    static inline QList<Picture>* pictures = nullptr;
    // The flat graphics and blurred photographs whose bursts are among the pictures.
    static inline QStringList* plainScenes = nullptr;
};

TEST_F(DetailCalibrationTest, DifferentPicturesOfOneTemplateOrSceneNeverShowTheSameThing)
{
    for (const Picture& a : *pictures) {
        for (const Picture& b : *pictures) {
            if (a.name >= b.name || original(a) == original(b) || a.kind != b.kind || a.name.contains(u'~')
                || b.name.contains(u'~'))
                continue;
            if (a.kind == QStringLiteral("burst") && a.name.section(u'-', 0, 0) == b.name.section(u'-', 0, 0))
                continue;
            const PictureAgreement::Verdict v = PictureAgreement::compare(a.detail, b.detail);
            std::printf("apart   %s\n", describe(a, b, v).c_str());
            EXPECT_FALSE(v.same) << describe(a, b, v);
        }
    }
}

// Each way a phone photographs a page on its own joins at least nine pages in ten,
// all of them at once two in three; a resized or recompressed copy, a screenshot at
// half size and every frame of a burst always join. A deep-sky field is dark
// background with bright marks, held to the rule of text and line work, so one
// whose stars moved between frames is not asked to join.
TEST_F(DetailCalibrationTest, EveryCopyShowsTheSameThingAsItsOriginal)
{
    const QSet<QString> always = {QStringLiteral("phone size"), QStringLiteral("JPEG 60"), QStringLiteral("half size"),
                                  QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    QHash<QString, std::pair<int, int>> joinedOfWay;
    for (const Picture& copy : *pictures) {
        // The frames of a plain or blurred picture's burst may join through one another
        // (BurstsOfPlainOrBlurredPicturesJoinAndDifferentOnesStayApart).
        if (!copy.name.contains(u'~') || copy.name.startsWith(QStringLiteral("hubble-moving"))
            || plainScenes->contains(original(copy)))
            continue;
        const Picture& first = named(original(copy) + (copy.kind == QStringLiteral("burst") ? QStringLiteral("~0") : QString()));
        if (&first == &copy)
            continue;
        const PictureAgreement::Verdict v = PictureAgreement::compare(first.detail, copy.detail);
        std::printf("%s %s\n", v.same ? "same   " : "APART  ", describe(first, copy, v).c_str());
        const QString way = copy.name.section(u'~', 1);
        if (always.contains(way)) {
            EXPECT_TRUE(v.same) << describe(first, copy, v);
        }
        joinedOfWay[way].first += v.same;
        joinedOfWay[way].second += 1;
    }
    for (auto way = joinedOfWay.begin(); way != joinedOfWay.end(); ++way) {
        const auto [joined, all] = way.value();
        std::printf("%s: %d of %d join\n", qPrintable(way.key()), joined, all);
        if (way.key() == QStringLiteral("all at once"))
            EXPECT_GE(joined * 3, all * 2) << joined << " of " << all;
        else
            EXPECT_GE(joined * 10, all * 9) << way.key().toStdString() << ": " << joined << " of " << all;
    }
}

// Each page with each of its phone photographs alone, as a scan groups them at the
// normal threshold: the print of the page found in the photo proposes the pair,
// the detail decides. All at once (shadow, warm light, perspective on a desk, a
// turn, cropped margins, phone size and JPEG 60), at least two pages in three join.
TEST_F(DetailCalibrationTest, PhotographedPagesJoinTheirPageAtTheNormalThreshold)
{
    QHash<QString, std::pair<int, int>> joinedOfWay;
    for (const Picture& copy : *pictures) {
        if (!copy.name.contains(u'~') || !isPage(copy))
            continue;
        const Picture& page = named(original(copy));
        const bool joined = !grouped({page.analysed, copy.analysed}, normal).isEmpty();
        std::printf("%-6s %-30s print %.3f, page found %6.3f\n", joined ? "joined" : "APART", qPrintable(copy.name),
                    printDistance(page, copy), paperDistance(page, copy));
        const QString way = copy.name.section(u'~', 1);
        joinedOfWay[way].first += joined;
        joinedOfWay[way].second += 1;
    }
    for (auto way = joinedOfWay.begin(); way != joinedOfWay.end(); ++way)
        std::printf("%s: %d of %d join at the normal threshold\n", qPrintable(way.key()), way.value().first, way.value().second);
    const auto [joined, all] = joinedOfWay.value(QStringLiteral("all at once"));
    EXPECT_EQ(all, 18);
    EXPECT_GE(joined * 3, all * 2) << joined << " of " << all;
}

// Every page and its photographs taken one way, side by side: the page found in
// each photo proposes it with the picture whose page found lies nearest, often the
// photo of another page of its layout taken the same way. Where the feature and
// layout prints would not have proposed that pair themselves, the detail keeps the
// two apart.
TEST_F(DetailCalibrationTest, DifferentPagesPhotographedAlikeAreNeverProposedToJoin)
{
    QHash<QString, QList<const Picture*>> byWay;
    for (const Picture& copy : *pictures) {
        if (copy.name.contains(u'~') && isPage(copy))
            byWay[copy.name.section(u'~', 1)].append(&copy);
    }
    QList<const Picture*> pages;
    for (const Picture& page : *pictures) {
        if (!page.name.contains(u'~') && isPage(page))
            pages.append(&page);
    }
    for (auto way = byWay.begin(); way != byWay.end(); ++way) {
        const QList<const Picture*> side = pages + way.value();
        int ownNearest = 0;
        for (const Picture* photo : way.value()) {
            const Picture* nearest = nullptr;
            float best = PhotographedPage::alikeLimit;
            for (const Picture* other : side) {
                const float d = other == photo ? best : PhotographedPage::apart(photo->analysed.paper, other->analysed.paper);
                if (d < best)
                    best = d, nearest = other;
            }
            if (!nearest)
                continue;
            if (original(*nearest) == original(*photo)) {
                ++ownNearest;
                continue;
            }
            const AnalyzedPhoto& a = nearest->analysed;
            const AnalyzedPhoto& b = photo->analysed;
            if (printDistance(*nearest, *photo) < normal
                || (!a.page.empty() && !b.page.empty() && PagePrint::samePage(a.page, b.page)))
                continue;
            const PictureAgreement::Verdict v = PictureAgreement::compare(nearest->detail, photo->detail);
            std::printf("proposed %s\n", describe(*nearest, *photo, v).c_str());
            EXPECT_FALSE(v.same) << describe(*nearest, *photo, v);
        }
        std::printf("%s: %d of %lld photos nearest their own page\n", qPrintable(way.key()), ownNearest,
                    static_cast<long long>(way.value().size()));
    }
}

// Different pages photographed the same way (one shadow, one light, one desk) whose
// feature prints lie within the normal threshold: the detail keeps every pair apart,
// so none of them joins at the normal or the strict threshold.
TEST_F(DetailCalibrationTest, DifferentPagesPhotographedAlikeNeverShowTheSameThing)
{
    for (const Picture& a : *pictures) {
        for (const Picture& b : *pictures) {
            if (a.name >= b.name || !isPage(a) || !isPage(b) || original(a) == original(b) || !a.name.contains(u'~')
                || a.name.section(u'~', 1) != b.name.section(u'~', 1) || printDistance(a, b) >= normal)
                continue;
            const PictureAgreement::Verdict v = PictureAgreement::compare(a.detail, b.detail);
            std::printf("apart   %s\n", describe(a, b, v).c_str());
            EXPECT_FALSE(v.same) << describe(a, b, v);
        }
    }
}

// The whole calibration folder at once (pages with their phone photos, windows with
// other text, bursts): each photo compared in detail with its few nearest
// candidates alone makes the groups that comparing every pair proposed makes, at
// every strictness.
TEST_F(DetailCalibrationTest, ComparingEachPhotoWithItsNearestFewGroupsAsComparingEveryPair)
{
    QList<AnalyzedPhoto> all;
    for (const Picture& p : *pictures)
        all.append(p.analysed);
    const auto membersOf = [](const QList<PhotoGroup>& groups) {
        QList<QStringList> members;
        for (const PhotoGroup& group : groups) {
            QStringList names;
            for (const PhotoItem& item : group.items)
                names.append(item.url.fileName());
            names.sort();
            members.append(names);
        }
        std::sort(members.begin(), members.end());
        return members;
    };
    QThreadPool walks;
    DecodingBudget budget(PictureLimit::decodingBudget);
    PhotoVerification::Options everyPair;
    everyPair.nearest = std::numeric_limits<int>::max();
    for (const Strictness strictness : Strictnesses::all) {
        const float threshold = Strictnesses::threshold(strictness);
        const PhotoVerification::Checked nearest = PhotoVerification::check(all, {}, threshold, {}, walks, budget);
        const PhotoVerification::Checked every = PhotoVerification::check(all, {}, threshold, {}, walks, budget, {}, everyPair);
        const QList<QStringList> groups = membersOf(PhotoGrouping::group(all, threshold, walks, &nearest.verdicts));
        std::printf("%d groups at %.2f: %lld pairs compared of the nearest, %lld of all\n", int(groups.size()),
                    threshold, qlonglong(nearest.verdicts.size()), qlonglong(every.verdicts.size()));
        EXPECT_EQ(groups, membersOf(PhotoGrouping::group(all, threshold, walks, &every.verdicts, everyPair.nearest)))
            << threshold;
    }
}

// A folder's check shares each photo's detail among its threads and lets the grey
// picture go where the keypoints alone settle a pair; every pair still gets the
// verdict its own comparison gives. Bursts and one template's pages with their
// phone photos: pairs that join, pairs that align and differ, pairs that never align.
TEST_F(DetailCalibrationTest, TheCheckOfAFolderGivesEachPairTheVerdictOfItsOwnComparison)
{
    QList<AnalyzedPhoto> photos;
    QHash<QString, const Picture*> byPath;
    for (const Picture& p : *pictures) {
        if (p.kind == QStringLiteral("burst") || p.kind == pictures->first().kind) {
            photos.append(p.analysed);
            byPath.insert(p.analysed.item.url.path(), &p);
        }
    }
    QThreadPool walks;
    DecodingBudget budget(PictureLimit::decodingBudget);
    const PhotoVerification::Checked checked = PhotoVerification::check(photos, {}, loose, {}, walks, budget);
    ASSERT_TRUE(checked.error.isEmpty()) << checked.error.toStdString();
    const QList<AnalyzedPhoto> ordered = PhotoGrouping::ordered(photos);
    int same = 0, apart = 0;
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        for (qsizetype j = i + 1; j < ordered.size(); ++j) {
            if (!checked.verdicts.checked(ordered[i].item, ordered[j].item))
                continue;
            const Picture& a = *byPath.value(ordered[i].item.url.path());
            const Picture& b = *byPath.value(ordered[j].item.url.path());
            const PictureAgreement::Verdict v = PictureAgreement::compare(a.detail, b.detail);
            EXPECT_EQ(checked.verdicts.same(a.analysed.item, b.analysed.item), v.same) << describe(a, b, v);
            (v.same ? same : apart) += 1;
        }
    }
    EXPECT_GT(same, 0);
    EXPECT_GT(apart, 0);
}

// Bursts of wallpapers in flat colours and of photographs smeared by a moving camera,
// too plain or too blurred for their keypoints to align them: a folder of all of
// them makes one group of each burst at the normal threshold, and no group holds two
// scenes; no frame of one scene shows the same thing as a frame of another.
TEST_F(DetailCalibrationTest, BurstsOfPlainOrBlurredPicturesJoinAndDifferentOnesStayApart)
{
    ASSERT_EQ(plainScenes->size(), 4 + photoFiles().size());
    QList<AnalyzedPhoto> all;
    for (const QString& scene : std::as_const(*plainScenes)) {
        const QList<const Picture*> frames = framesOf(scene);
        ASSERT_EQ(frames.size(), 3) << scene.toStdString();
        for (const Picture* frame : frames)
            all.append(frame->analysed);
        for (const QString& other : std::as_const(*plainScenes)) {
            if (other <= scene)
                continue;
            for (const Picture* b : framesOf(other)) {
                const PictureAgreement::Verdict v = PictureAgreement::compare(frames.first()->detail, b->detail);
                std::printf("apart   %s\n", describe(*frames.first(), *b, v).c_str());
                EXPECT_FALSE(v.same) << describe(*frames.first(), *b, v);
            }
        }
    }
    const QList<PhotoGroup> groups = grouped(all, normal);
    QSet<QString> joined;
    for (const PhotoGroup& group : groups) {
        QSet<QString> shown;
        for (const PhotoItem& item : group.items)
            shown.insert(item.url.fileName().section(u'_', 0, 0));
        EXPECT_EQ(shown.size(), 1) << QStringList(shown.values()).join(u' ').toStdString();
        if (group.items.size() == 3)
            joined.unite(shown);
    }
    for (const QString& scene : std::as_const(*plainScenes))
        EXPECT_TRUE(joined.contains(scene)) << scene.toStdString() << " is not one group of its three frames";
}

} // namespace

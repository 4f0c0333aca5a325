#include "photos/PhotoAnalysis.h"
#include "photos/Strictness.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QSet>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

// The feature print keeps the grouping thresholds meaningful on real photographs
// (tests/data/photos) and on the other pictures a Pictures folder holds: icons,
// gradients, screenshots and a drawing (tests/data/graphics); see their READMEs.
// Near-identical copies lie below 0.1, the same scene slightly moved below 0.5
// (median), different photos above 0.6; and by the strictness thresholds, in order
// of weight: unrelated pictures above the loose one and copies under the strict
// one, pictures that differ only in colour above the strict one, a grey copy under
// the normal one, two views of one scene under the loose one.
namespace {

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
        for (const auto& [name, make] : copies + (photo ? photoCopies : QList<Variant>{}))
            EXPECT_LT(distance(picture, make(picture)), strict) << file.toStdString() << " " << name;
        if (photo) {
            const auto [first, next] = framesOf(picture, {0.01, 0.005});
            EXPECT_LT(distance(first, next), strict) << file.toStdString() << " burst";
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
    }
}

// Two crops of one photo, the second a tenth of the width further right.
TEST(CalibrationTest, TwoViewsOfOneSceneLieUnderTheLooseThreshold)
{
    for (const QString& file : photoFiles()) {
        const auto [left, right] = framesOf(QImage(file), {0.1, 0});
        EXPECT_LT(distance(left, right), loose) << file.toStdString();
    }
}

} // namespace

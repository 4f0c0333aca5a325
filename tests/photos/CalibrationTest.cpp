#include "photos/PhotoAnalysis.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

// The feature print keeps the grouping thresholds meaningful on real photographs
// (tests/data/photos, see its README): near-identical copies lie below 0.1, the
// same scene slightly moved below 0.5 (median), different photos above 0.6.
namespace {

QStringList photoFiles()
{
    const QDir dir(QStringLiteral(BRIMSTACK_TEST_DATA "/photos"));
    QStringList files;
    for (const QString& name : dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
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

QImage reencoded(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 60);
    return QImage::fromData(bytes, "JPEG");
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

QImage brightened(const QImage& source)
{
    QImage image = source.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgb(std::min(255, qRed(p) + 20), std::min(255, qGreen(p) + 20), std::min(255, qBlue(p) + 20));
        }
    }
    return image;
}

// The same scene framed 3 % further right and down: both frames are cut from a
// picture that is 3 % larger than each.
std::pair<QImage, QImage> shifted(const QImage& image)
{
    const int dx = int(image.width() * 0.03);
    const int dy = int(image.height() * 0.03);
    const QSize frame(image.width() - dx, image.height() - dy);
    return {image.copy(QRect(QPoint(0, 0), frame)), image.copy(QRect(QPoint(dx, dy), frame))};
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

} // namespace

#pragma once

#include "photos/AnalyzedPhoto.h"
#include "platform/FeaturePrint.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

class DecodingBudget;
class QFile;
class QImageReader;
class QThreadPool;

// Turns picture files into comparable photos: pixel size as displayed, capture
// date and a unit-length feature vector from an upright thumbnail decoded at a
// reduced size straight from the file.
namespace PhotoAnalysis {

using Progress = std::function<void(const QString& text)>;
using AnalyzeOne = std::function<std::optional<AnalyzedPhoto>(const QUrl& url)>;

// The longer side of the thumbnail a feature print is made from.
inline constexpr int thumbnailSide = 512;

// The size a picture stored at `stored` is decoded at for its thumbnail: the longer
// side at most thumbnailSide, by the decoder's own scaling where it can.
QSize thumbnailSize(QSize stored);

// Every file analysed, on up to one thread per core (the calling thread and
// helpers on `walks`); results in the order of `urls`, unreadable files left out.
// "Analyzing k of n" after every 5th finished file and after the last. A stop
// ends it early with what it has.
QList<AnalyzedPhoto> analyze(const QList<QUrl>& urls, const Progress& progress, QThreadPool& walks,
                             std::stop_token stop = {}, const AnalyzeOne& analyzeOne = {});

// Nothing when the file is no picture Qt can decode (HEIC, damaged files …).
std::optional<AnalyzedPhoto> analyzeOne(const QUrl& url);

// The process' one budget for decoding photos, on however many threads
// (PictureLimit::decodingBudget): the analysis, the detail check of its pairs and
// the photo thumbnails decode within it, in the app and in the bench alike.
DecodingBudget& decodingBudget();

// The picture `reader` reads from `file`, at the scaled size set on it, decoded once
// what its header says the decoding will hold is free in decodingBudget(); null when
// that is more than the whole budget, or the picture cannot be decoded.
QImage readWithinBudget(QImageReader& reader, const QFile& file);

// The file's picture upright, its longer side at most `side` and, where the
// decoder's own scaling gives less, at least three quarters of it; null when it
// cannot be decoded.
QImage uprightPicture(const QUrl& url, int side);

// An EXIF date text ("2024:05:01 13:45:10", local time); nothing in any other form.
std::optional<QDateTime> parseExifDate(const QString& text);

// The raw print as unit-length single-precision numbers; nothing for an unknown
// element type, no elements, or a sum of squares that is not above 0.
std::optional<std::vector<float>> normalizedVector(const FeaturePrint::Observation& observation);

// The unit-length feature vector of an upright picture; nothing when it has none.
std::optional<std::vector<float>> vectorOf(const QImage& picture);

// The pixel size as displayed: orientations 5 to 8 turn the picture a quarter
// turn; every other value (missing, 0, above 8) counts as upright.
QSize displayedSize(QSize stored, std::optional<int> orientation);

// The earliest date a photo can have: the date of one with no date at all.
QDateTime distantPast();

} // namespace PhotoAnalysis

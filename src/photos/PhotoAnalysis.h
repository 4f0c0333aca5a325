#pragma once

#include "photos/AnalyzedPhoto.h"
#include "imaging/FeaturePrint.h"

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
class KeptPictures;
class QThreadPool;

// Turns picture files into comparable photos: pixel size as displayed, capture
// date and a unit-length feature vector from an upright thumbnail decoded at a
// reduced size straight from the file.
namespace PhotoAnalysis {

using Progress = std::function<void(const QString& text)>;

// A file analysed: its photo, or none and whether that is because the file could not
// be read (opened, decoded, or decoded within the picture limit and the decoding
// budget) rather than because its picture holds nothing a print is made of (flat,
// blank, too small). Analysed for its detail too, the grey picture the detail check
// compares it by (PhotoVerification::greyOf), from the same decode.
struct Outcome
{
    std::optional<AnalyzedPhoto> photo;
    bool unreadable = false;
    QImage detail = QImage();
};

// The photos of the files, in their order, and how many files could not be read.
struct Analysis
{
    QList<AnalyzedPhoto> photos;
    qsizetype unreadable = 0;
};

using AnalyzeOne =
    std::function<Outcome(const QUrl& url, DecodingBudget& budget, std::stop_token stop, bool withDetail)>;

// The longer side of the thumbnail a feature print is made from.
inline constexpr int thumbnailSide = 512;

// The size a picture stored at `stored` is decoded at for its thumbnail: the longer
// side at most thumbnailSide, by the decoder's own scaling where it can.
QSize thumbnailSize(QSize stored);

// Every file analysed, on up to one thread per core (the calling thread and
// helpers on `walks`), decoded within `budget`; photos in the order of `urls`.
// "Analyzing k of n" after every 5th finished file and after the last. A stop
// ends it early with what it has. The files `kept` keeps are analysed for their
// detail too, and their grey pictures kept in it.
Analysis analyze(const QList<QUrl>& urls, const Progress& progress, QThreadPool& walks, DecodingBudget& budget,
                 std::stop_token stop = {}, const AnalyzeOne& analyzeOne = {}, KeptPictures* kept = nullptr);

// No photo when the file is no picture the picture reader decodes (HEIC, damaged
// files, a format other than its name says …) or holds nothing to compare; decoded within `budget`, unless `stop` comes first.
// `withDetail`: decoded at the detail size, the thumbnail resized from that, and
// the detail's grey picture in the outcome.
Outcome analyzeOne(const QUrl& url, DecodingBudget& budget, std::stop_token stop = {}, bool withDetail = false);

// The file's picture upright, its longer side at most `side` and, where the
// decoder's own scaling gives less, at least three quarters of it, decoded within
// `budget`; null when it cannot be decoded.
QImage uprightPicture(const QUrl& url, int side, DecodingBudget& budget, std::stop_token stop = {});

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

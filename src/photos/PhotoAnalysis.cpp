/*
 * Analyzes a list of picture files on several threads. Each worker claims the next index from an
 * atomic counter, decodes that file at thumbnail or detail size, takes a normalized feature vector
 * and page prints from the thumbnail, and fills a PhotoItem from EXIF and the file system. Each
 * result is written to the slot of its own index, so the photos come out in the order of the URLs.
 * Detail pictures of the first files go to KeptPictures. Files that cannot be decoded count as
 * unreadable, while pictures that yield no vector are dropped without being counted.
 */
#include "photos/PhotoAnalysis.h"

#include "photos/KeptPictures.h"

#include "platform/files/FileDescriptor.h"
#include "platform/files/FileStatus.h"
#include "platform/formats/ExifReader.h"
#include "imaging/PagePrint.h"
#include "imaging/PictureAgreement.h"
#include "imaging/PhotographedPage.h"
#include "platform/formats/PictureReader.h"
#include "util/Threads.h"

#include <QImage>
#include <QThread>

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numeric>

namespace PhotoAnalysis {

namespace {

// Thumbnail size for a stored size: the longer side at most `side`, never
// enlarged. A size that is the stored one divided by 2, 4 or 8 is preferred: JPEG
// decodes straight to it (scaling inside the decoder) with no second resampling.
QSize reduced(QSize stored, int side)
{
    // An invalid size, or one that already fits, is returned unchanged, so a picture is never
    // enlarged.
    if (!stored.isValid() || (stored.width() <= side && stored.height() <= side))
        return stored;
    const int longer = std::max(stored.width(), stored.height());
    for (const int divisor : {2, 4, 8}) {
        // The division rounds up. With a side of 600, 4000×3000 fails at 2 (2000) and at 4 (1000),
        // then fits at 8: 500×375.
        if ((longer + divisor - 1) / divisor <= side)
            return QSize((stored.width() + divisor - 1) / divisor, (stored.height() + divisor - 1) / divisor);
    }
    // The fallback applies only when even an eighth is too large; expandedTo keeps a very thin
    // picture from scaling to a zero-pixel side.
    return stored.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// The size to decode a picture at for its detail: the stored size divided by 2, 4
// or 8 where that leaves at least three quarters of `side` (JPEG decodes straight
// to it), else the size that fits `side`.
QSize detailSize(QSize stored, int side)
{
    const int longer = std::max(stored.width(), stored.height());
    // The largest divisor is tried first, which gives the smallest decode still within [¾ side,
    // side]. With 4000×3000 and a side of 1000, 8 gives 500 (below 750), and 4 gives 1000, so the
    // result is 1000×750.
    for (const int divisor : {8, 4, 2}) {
        const int reducedLonger = (longer + divisor - 1) / divisor;
        if (reducedLonger <= side && reducedLonger * 4 >= side * 3)
            return QSize((stored.width() + divisor - 1) / divisor, (stored.height() + divisor - 1) / divisor);
    }
    // With a longer side of 2600 and a side of 1000, every divisor misses the range (325, 650,
    // 1300), so the picture is scaled to 1000.
    return stored.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// The size a picture stored at `stored` is decoded at for a longer side of at most
// `side`: its own where it fits.
QSize decodedSize(QSize stored, int side)
{
    return stored.width() > side || stored.height() > side ? detailSize(stored, side) : stored;
}

// The thumbnail of a picture decoded larger, at the size the decoder would have
// scaled it to (turned as the picture is shown).
QImage thumbnailFrom(const QImage& decoded, QSize stored, bool turned)
{
    // thumbnailSize works on the stored size, while a turned decode comes out with its sides
    // swapped, so the target is transposed to match.
    const QSize size = turned ? thumbnailSize(stored).transposed() : thumbnailSize(stored);
    // A decode already at the thumbnail size is used as it is, without a second resampling.
    return decoded.size() == size ? decoded : decoded.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// What the file system says of the file and of the folder holding it.
std::optional<PhotoStamp> stampOf(const QString& path, qint64* size)
{
    // Links are followed; anything that is not a regular file, such as a folder, gives no stamp
    // and no size.
    const std::optional<FileStatus> file = FileStatus::of(path, FileStatus::Links::followed);
    if (!file || !file->isRegular())
        return std::nullopt;
    PhotoStamp stamp;
    stamp.device = file->device;
    stamp.inode = file->inode;
    stamp.modifiedNs = file->modifiedNs;
    *size = file->size;
    // The folder is the path up to its last slash; the minimum of one character keeps "/" for a
    // file at the root.
    const QString folder = path.left(std::max<qsizetype>(1, path.lastIndexOf(u'/')));
    // When the folder cannot be read, the parent fields keep their default values.
    if (const std::optional<FileStatus> parent = FileStatus::of(folder, FileStatus::Links::followed)) {
        stamp.parentDevice = parent->device;
        stamp.parentInode = parent->inode;
    }
    return stamp;
}

QDateTime photoDate(const ExifReader::Facts& exif, const std::optional<PhotoStamp>& stamp)
{
    // The date comes from the EXIF original date when it parses, otherwise from the file's
    // modification time (nanoseconds cut to milliseconds), otherwise from distantPast.
    if (exif.dateTimeOriginal) {
        if (const std::optional<QDateTime> taken = parseExifDate(*exif.dateTimeOriginal))
            return *taken;
    }
    if (stamp)
        return QDateTime::fromMSecsSinceEpoch(stamp->modifiedNs / 1'000'000);
    return distantPast();
}

} // namespace

QSize thumbnailSize(QSize stored)
{
    return reduced(stored, thumbnailSide);
}

QDateTime distantPast()
{
    // Built once on first use and shared by every call after that.
    static const QDateTime past(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    return past;
}

QSize displayedSize(QSize stored, std::optional<int> orientation)
{
    // EXIF orientations 5 to 8 turn the picture a quarter turn, so its width and height swap.
    if (orientation && *orientation >= 5 && *orientation <= 8)
        return stored.transposed();
    return stored;
}

std::optional<QDateTime> parseExifDate(const QString& text)
{
    // The format is EXIF's, with colons between the date parts; any other text gives an invalid
    // date and so no value.
    QDateTime date = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<std::vector<float>> normalizedVector(const FeaturePrint::Observation& observation)
{
    std::vector<float> values;
    const QByteArray& bytes = observation.data;
    if (observation.elementType == int(FeaturePrint::ElementType::float32)) {
        // The byte count is divided by the element size, so trailing bytes that do not make up a
        // whole element are ignored.
        values.resize(std::size_t(bytes.size()) / sizeof(float));
        if (!values.empty()) // an empty vector's data() may be null, which memcpy may not take
            std::memcpy(values.data(), bytes.constData(), values.size() * sizeof(float));
    } else if (observation.elementType == int(FeaturePrint::ElementType::float64)) {
        std::vector<double> wide(std::size_t(bytes.size()) / sizeof(double));
        if (!wide.empty())
            std::memcpy(wide.data(), bytes.constData(), wide.size() * sizeof(double));
        // Doubles are narrowed to float after copying, so both element types leave the same vector
        // type.
        values.assign(wide.begin(), wide.end());
    } else {
        return std::nullopt;
    }
    if (values.empty())
        return std::nullopt;
    const float sum = std::inner_product(values.begin(), values.end(), values.begin(), 0.0f);
    // The check !(sum > 0) rejects both zero and NaN, and infinity is rejected too, so the scale
    // is always finite. For example, values 3 and 4 give a sum of 25 and a scale of 0.2, which
    // yields 0.6 and 0.8.
    if (!(sum > 0) || std::isinf(sum))
        return std::nullopt;
    const float scale = 1.0f / std::sqrt(sum);
    for (float& value : values)
        value *= scale;
    return values;
}

std::optional<std::vector<float>> vectorOf(const QImage& picture)
{
    const std::optional<FeaturePrint::Observation> print = FeaturePrint::of(picture);
    if (!print)
        return std::nullopt;
    return normalizedVector(*print);
}

QImage uprightPicture(const QUrl& url, int side, DecodingBudget& budget, std::stop_token stop)
{
    PictureReader reader(url.toLocalFile());
    return reader.read(decodedSize(reader.size(), side), &budget, std::move(stop));
}

Outcome analyzeOne(const QUrl& url, DecodingBudget& budget, std::stop_token stop, bool withDetail)
{
    const Outcome unreadable{std::nullopt, true};
    const QString path = url.toLocalFile();
    PictureReader reader(path);
    if (!reader.canRead())
        return unreadable;
    const QSize stored = reader.size();
    const ExifReader::Facts exif = ExifReader::fromFile(path);
    std::optional<int> orientation = exif.orientation;
    // When EXIF gives no orientation but the reader reports the picture turned, orientation 6 is
    // assumed so displayedSize swaps the sides.
    if (!orientation && reader.turned())
        orientation = 6;
    // With detail, the file is decoded once at the detail size and the thumbnail is derived from
    // that decode rather than decoded a second time.
    const QSize scaled = withDetail ? decodedSize(stored, PictureAgreement::detailSide) : thumbnailSize(stored);
    const QImage decoded = reader.read(scaled, &budget, std::move(stop));
    if (decoded.isNull())
        return unreadable;
    const QImage thumbnail = withDetail ? thumbnailFrom(decoded, stored, reader.turned()) : decoded;
    // A flat, blank or tiny picture: read, and left out on purpose.
    std::optional<std::vector<float>> vector = vectorOf(thumbnail);
    // Returns an Outcome with no photo that is not marked unreadable.
    if (!vector)
        return {};

    QSize shown = displayedSize(stored, orientation);
    qint64 size = 0;
    const std::optional<PhotoStamp> stamp = stampOf(path, &size);
    AnalyzedPhoto photo;
    photo.item.url = url;
    photo.item.size = size;
    photo.item.width = shown.width();
    photo.item.height = shown.height();
    photo.item.date = photoDate(exif, stamp);
    photo.item.stamp = stamp.value_or(PhotoStamp{});
    photo.vector = std::move(*vector);
    photo.page = PagePrint::of(thumbnail).value_or(std::vector<float>{});
    photo.paper = PhotographedPage::printOf(thumbnail);
    // The grey detail picture is made only for files decoded with detail; the rest carry a null
    // image.
    return {std::move(photo), false, withDetail ? PictureAgreement::greyOf(decoded) : QImage()};
}

Analysis analyze(const QList<QUrl>& urls, const Progress& progress, QThreadPool& walks, DecodingBudget& budget,
                 std::stop_token stop, const AnalyzeOne& analyzeOneGiven, KeptPictures* kept)
{
    if (urls.isEmpty())
        return {};
    // An injected analyzer replaces analyzeOne when one is given.
    const AnalyzeOne analyzeFile = analyzeOneGiven ? analyzeOneGiven : AnalyzeOne(&analyzeOne);
    std::vector<Outcome> found(std::size_t(urls.size()));
    std::atomic<qsizetype> next = 0;
    std::mutex finishing;
    qsizetype finished = 0;
    const qsizetype total = urls.size();

    auto work = [&] {
        // next++ hands every thread a distinct index, so each slot of found has a single writer
        // and needs no lock. A stop request ends the claiming of new indices.
        for (qsizetype i = next++; i < total && !stop.stop_requested(); i = next++) {
            Outcome& outcome = found[std::size_t(i)];
            outcome = analyzeFile(urls[i], budget, stop, kept && kept->keeps(i));
            if (kept && outcome.photo)
                kept->keep(urls[i], std::exchange(outcome.detail, QImage()));
            const std::lock_guard lock(finishing);
            ++finished;
            // Progress is reported every fifth file and at the last one, from worker threads but
            // one at a time under the lock.
            if (progress && (finished % 5 == 0 || finished == total))
                progress(QStringLiteral("Analyzing %1 of %2").arg(finished).arg(total));
        }
    };
    // No more threads are started than there are files.
    runOnThreads(walks, int(std::min<qsizetype>(QThread::idealThreadCount(), total)), work);

    Analysis analysis;
    analysis.photos.reserve(total);
    // This runs after every worker has finished; each outcome's unreadable flag adds one or zero
    // to the count.
    for (Outcome& outcome : found) {
        if (outcome.photo)
            analysis.photos.append(std::move(*outcome.photo));
        analysis.unreadable += outcome.unreadable;
    }
    return analysis;
}

} // namespace PhotoAnalysis

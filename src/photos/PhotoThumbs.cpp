/*
 * Keeps the process-wide thumbnail cache and fills it from a thread pool. A cache hit answers
 * synchronously. A miss decodes on the pool, then stores and delivers the result on the
 * application's thread. A `QPointer` drops the delivery once the requesting object is gone, while
 * the image is still cached.
 */
#include "photos/PhotoThumbs.h"

#include "platform/formats/PictureReader.h"

#include <QCache>
#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace PhotoThumbs {

namespace {

QCache<QUrl, QImage>& cache()
{
    // Each image is inserted with cost 1, so `capacity` counts images rather than bytes.
    static QCache<QUrl, QImage> images(capacity);
    return images;
}

std::atomic<int> started = 0;

} // namespace

QImage decode(const QString& path, DecodingBudget& budget)
{
    // The square bound fits the longer side to `side`, whatever the orientation.
    return PictureReader(path).readWithin(QSize(side, side), &budget);
}

std::optional<QImage> cached(const QUrl& url)
{
    if (const QImage* image = cache().object(url))
        return *image;
    return std::nullopt;
}

void load(Decoders decoders, const QUrl& url, QObject* context, std::function<void(const QImage&)> done)
{
    if (const std::optional<QImage> image = cached(url)) {
        done(*image);
        return;
    }
    // Counted only on a cache miss, so `decodings()` shows how many loads had to decode.
    ++started;
    QPointer<QObject> receiver(context);
    // The cache lives on the main thread: the result is stored there, whether or
    // not the one who asked is still around.
    QtConcurrent::run(&decoders.pool, [path = url.toLocalFile(), &budget = decoders.budget] { return decode(path, budget); })
        .then(QCoreApplication::instance(), [url, receiver, done = std::move(done)](const QImage& image) {
            if (!image.isNull())
                cache().insert(url, new QImage(image), 1);
            // `receiver` becomes null once `context` is destroyed, so `done` never runs for a dead
            // tile.
            if (receiver)
                done(image);
        });
}

int decodings()
{
    return started;
}

} // namespace PhotoThumbs

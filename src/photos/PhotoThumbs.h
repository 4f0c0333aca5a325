#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class DecodingBudget;
class QThreadPool;

// The one thumbnail cache of the process: pictures of at most 360 pixels on the
// longer side, upright, decoded off the main thread straight from the file at
// that size (never enlarged), at most 800 of them kept. Main thread only, but
// for `decode`.
namespace PhotoThumbs {

inline constexpr int side = 360;
inline constexpr int capacity = 800;

// Where thumbnails are decoded: on `pool`, within `budget`.
struct Decoders
{
    QThreadPool& pool;
    DecodingBudget& budget;
};

// The thumbnail of a file, decoded within `budget`; a null image when it cannot be
// made. Blocking; any thread.
QImage decode(const QString& path, DecodingBudget& budget);

// The cached thumbnail, when there is one.
std::optional<QImage> cached(const QUrl& url);

// Hands `done` the thumbnail (on the main thread, while `context` lives): at once
// when cached, else after decoding it; a null image when none can be made, which
// is not cached, so a later load tries again. A decoding whose `context` went
// away still fills the cache. The decoding runs on `decoders`.
void load(Decoders decoders, const QUrl& url, QObject* context, std::function<void(const QImage&)> done);

// How many decodings have been started since the process began (tests).
int decodings();

} // namespace PhotoThumbs

#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <stop_token>

class QThreadPool;

// The on-disk size of every entry of one level, measured together.
namespace SpaceSizes {

// Told once per entry, as soon as its size is known: its position in the list
// and its bytes. Called from the walker's threads.
using Sized = std::function<void(int index, qint64 bytes)>;

// How a level is measured; the model takes one so that tests can watch it.
using Measure =
    std::function<void(const QList<QByteArray>& paths, QThreadPool& pool, std::stop_token stop, const Sized& sized)>;

// Sizes `paths` (as the system's bytes: SpaceItem::nativePath) with helpers on
// `pool` (the walks pool), one walk for all of them, so that
// a huge folder is spread over every core while small entries finish early. A
// folder's size is what its regular files take on disk; links count nothing and
// are never followed; no walk leaves the mount of the entry it started at (a
// bind mount below it is another one). Returns once every entry is told, or early when `stop` is set (the
// entries not finished by then are never told).
void measure(const QList<QByteArray>& paths, QThreadPool& pool, std::stop_token stop, const Sized& sized);

} // namespace SpaceSizes

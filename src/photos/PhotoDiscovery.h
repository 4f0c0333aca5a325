#pragma once

#include "photos/ScreenshotItem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <stop_token>

class Exclusions;
class QThreadPool;

// Finds what photo cleanup works on: the pictures of a folder, and the
// screenshots of the places where they pile up. Both skip hidden entries,
// package contents, links and the user's exclusions. Blocking; any thread.
namespace PhotoDiscovery {

using Progress = std::function<void(const QString& text)>;

// Pictures smaller than this are icons and the like, not photos.
inline constexpr qint64 sizeFloor = 16'384;
// The screenshot search looks this many levels below each folder, no deeper.
inline constexpr int screenshotDepth = 4;

// Picture files (an image type, not SVG) of at least `sizeFloor` bytes under
// `root`; "Found N photos…" after every 200th. The walk's helpers run on `walks`.
QList<QUrl> findImages(const QString& root, const Progress& progress, const Exclusions& exclusions,
                       QThreadPool& walks, std::stop_token stop = {});

// Desktop, Downloads and Documents of the home folder, then the configured
// screenshot folder and the desktop's screenshot folder, each when it is an
// existing folder not listed already.
QStringList screenshotFolders();

// Screenshots in those folders, each file once, oldest first: files whose name
// starts with "Screenshot" or "Screen Shot", and PNGs a screenshot tool wrote.
// A few levels deep only: walked on the calling thread alone.
QList<ScreenshotItem> findScreenshots(const Exclusions& exclusions, std::stop_token stop = {});
QList<ScreenshotItem> findScreenshots(const QStringList& folders, const Exclusions& exclusions,
                                      std::stop_token stop = {});

// Whether a file name has an image type, and whether that type is SVG.
bool isImageName(const QString& name);
bool isSvgName(const QString& name);

} // namespace PhotoDiscovery

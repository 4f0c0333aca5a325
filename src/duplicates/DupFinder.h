#pragma once

#include "duplicates/DupEntry.h"
#include "duplicates/DupGroup.h"
#include "duplicates/DupReader.h"

#include <QList>
#include <QString>

#include <functional>
#include <stop_token>

class QThreadPool;

// Finds the sets of files under a folder whose contents are identical byte for
// byte. Files are narrowed in passes that each read more of fewer files: equal
// length, an equal first page, an equal last 64 KiB, equal contents (SHA-256 of
// everything, or a few files compared side by side). The walk reads metadata
// once; the reads run on a pool of about one thread per core, each holding one
// read chunk at a time, and each file's first page is read once (the full digest
// resumes from the quick one's).
namespace DupFinder {

// Files shorter than this are never compared.
inline constexpr qint64 minimumSize = 524'288;

// Called with each progress text, on whichever thread the search is on.
using Progress = std::function<void(const QString& text)>;
// Given each file the walk keeps; may be called from several threads at once.
using Found = std::function<void(DupEntry entry)>;
// Walks `root` and hands over its regular files of at least `minimumSize` bytes,
// hidden entries and the insides of packages left out, links never followed.
using Walk = std::function<void(const QString& root, const Found& found, std::stop_token stop)>;

struct Options
{
    Walk walk;                            // the folder walk by default
    DupReader reader = DupReader::system();
    int threads = 0;                      // hashing threads; 0 for one per core
    // Where the walk and the hashing hand work beside the calling thread (the walks
    // pool); none: everything on the calling thread.
    QThreadPool* pool = nullptr;
    // Files it answers true for are left out before anything is compared.
    std::function<bool(const QString& path)> leaveOut;
};

// The groups, most wasted bytes first. Blocking; any thread. Stopped, it returns
// early with whatever it has.
QList<DupGroup> find(const QString& root, const Progress& progress, std::stop_token stop = {},
                     const Options& options = {});

// The kept files of `root`, for the comparison: each alias of one directory entry
// once, in path order, without those `options.leaveOut` leaves out. `progress` gets
// "N files indexed" every 1,000 files.
QList<DupEntry> index(const QString& root, const Progress& progress, std::stop_token stop, const Options& options);

// The default walk, on the shared folder walker, its helpers on `pool`.
void walkFolder(const QString& root, const Found& found, std::stop_token stop, QThreadPool* pool);

} // namespace DupFinder

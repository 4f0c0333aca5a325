// Prints the files of at least 50,000,000 allocated bytes below a folder, as
// LargeFilesModel::findLarge finds them, and their count.
#include "TypicalNeverTouch.h"
#include "largefiles/LargeFileFinder.h"
#include "util/Pools.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    // Any second argument, not only --list, turns on the listing below.
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s DIR [--list]\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    Pools pools;
    // Runs with the flag set to false, a no-op progress callback, the typical never-touch list and
    // the walk pool.
    const QList<LargeFile> found = LargeFileFinder::find(QString::fromLocal8Bit(argv[1]), false,
                                                              [](qint64, const QString&) {}, typicalNeverTouchList(),
                                                              pools.walks());
    if (argc == 3) {
        for (const LargeFile& file : found)
            std::printf("%s\n", file.url.toLocalFile().toLocal8Bit().constData());
    }
    // The count is printed whether or not the paths were listed.
    std::printf("%lld files\n", static_cast<long long>(found.size()));
    return 0;
}

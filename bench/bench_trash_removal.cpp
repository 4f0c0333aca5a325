// Times one removal of 2,000 small files to the Trash through the removal service,
// starting from a history of 5,000 entries, as a user's confirmation runs it: the
// pass, the Trash names, the history written. Five runs in a fresh home each, under
// FOLDER (which chooses the file system); prints each run and the median.
// Usage: bench_trash_removal FOLDER
#include "platform/desktop/UserDefaults.h"
#include "removal/Exclusions.h"
#include "removal/HistoryFile.h"
#include "removal/RemovalCenter.h"
#include "util/Pools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The files removed in each run.
constexpr int kFiles = 2000;
// The entries already in the history before each removal.
constexpr int kHistory = 5000;

// Entry i is dated i + 60 seconds before now, so the newest comes first; for example entry 0 is 60
// s old, sits in folder 0 and is 4096 bytes. The paths spread over 40 folders.
void writeHistory(const QString& path)
{
    QList<HistoryEntry> entries;
    for (int i = 0; i < kHistory; ++i) {
        HistoryEntry entry;
        entry.date = QDateTime::currentDateTimeUtc().addSecs(-i - 60);
        entry.module = QStringLiteral("Cleanup");
        entry.originalPath = QStringLiteral("/home/someone/.cache/app/%1/cache-entry-%2.bin").arg(i % 40).arg(i);
        entry.size = 4096 + i;
        entries.append(entry);
    }
    HistoryFile::save(path, entries);
}

// Writes kFiles files of 100 bytes each and plans them for the Trash. If any file cannot be
// created, it returns an empty plan.
RemovalPlan planOf(const QString& folder)
{
    RemovalPlan plan;
    plan.title = QStringLiteral("Clean junk");
    plan.module = QStringLiteral("Cleanup");
    plan.toTrash = true;
    for (int i = 0; i < kFiles; ++i) {
        const QString path = folder + QStringLiteral("/file-%1.txt").arg(i);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(QByteArray(100, 'x'));
        PlanItem item;
        item.url = QUrl::fromLocalFile(path);
        item.size = 100;
        item.reason = QStringLiteral("bench");
        plan.items.append(item);
    }
    return plan;
}

// One run in a fresh home under `root`: milliseconds from the confirmation to the answer.
qint64 oneRun(const QString& root)
{
    // The home is removed when the run ends. HOME and the XDG folders point into it before the
    // history path is asked for and the services are built.
    QTemporaryDir home(root + QStringLiteral("/bench-home-XXXXXX"));
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    const QString historyPath = HistoryFile::defaultPath();
    writeHistory(historyPath);
    QDir().mkpath(home.path() + QStringLiteral("/junk"));
    const RemovalPlan plan = planOf(home.path() + QStringLiteral("/junk"));

    Pools pools;
    UserDefaults defaults;
    Exclusions exclusions(defaults);
    RemovalCenter center(pools, defaults, exclusions, historyPath);
    // The loop below blocks until the history has been read, so loading the 5,000 entries stays
    // out of the timed part.
    bool read = false;
    center.readHistory([&] { read = true; });
    while (!read)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    QFutureWatcher<RemovalCenter::Answer> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    // The clock covers the review, the immediate confirmation of the pending plan and the pass,
    // until the watcher reports that it has finished.
    timer.start();
    watcher.setFuture(center.review(plan));
    center.confirm(*center.pending());
    loop.exec();
    const qint64 elapsed = timer.elapsed();
    const RemovalCenter::Answer answer = watcher.result();
    // A run counts only when the answer holds exactly kFiles removed entries and the history holds
    // kHistory entries. Otherwise it returns -1, which no elapsed time can equal and which makes
    // main fail.
    if (!answer || answer->removed.size() != kFiles || center.history().size() != kHistory) {
        std::fprintf(stderr, "the removal did not remove and record every file\n");
        return -1;
    }
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    std::vector<qint64> runs;
    // With five runs sorted, index 2, the third, is the median.
    for (int run = 0; run < 5; ++run) {
        const qint64 ms = oneRun(QString::fromLocal8Bit(argv[1]));
        if (ms < 0)
            return 1;
        std::printf("run %d: %lld ms\n", run + 1, static_cast<long long>(ms));
        runs.push_back(ms);
    }
    std::sort(runs.begin(), runs.end());
    std::printf("median: %lld ms\n", static_cast<long long>(runs[runs.size() / 2]));
    return 0;
}

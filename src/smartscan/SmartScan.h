#pragma once

#include "cleanup/CleanupModel.h"
#include "largefiles/LargeFile.h"

#include <QFuture>
#include <QObject>

#include <functional>

class LargeFilesModel;
class StartupModel;

// The Smart Scan flow: the junk, large-file and startup scans run at once, the
// results once all three have been applied, and the clean of the selected junk.
// Made with its screen and gone with it; the models it drives keep their results.
// Main thread only.
class SmartScan : public QObject
{
    Q_OBJECT

public:
    enum class Phase { idle, scanning, results, cleaning, done };
    Q_ENUM(Phase)

    // The big-file threshold of the Large files card.
    static constexpr qint64 bigFileSize = 500'000'000;

    // What the flow drives. A scan asked for while that model's scan runs joins it.
    struct Steps
    {
        std::function<QFuture<void>()> junk;
        std::function<QFuture<void>()> large;
        std::function<QFuture<void>()> startup;
        std::function<QFuture<qint64>(bool toTrash)> clean;
        // Whether the last clean removed anything: items this app had already moved to
        // the Trash free nothing the second time, yet the clean happened.
        std::function<bool()> cleaned = {};

        static Steps of(CleanupModel& cleanup, LargeFilesModel& large, StartupModel& startup);
    };

    explicit SmartScan(Steps steps, QObject* parent = nullptr);

    Phase phase() const { return m_phase; }
    qint64 freed() const { return m_freed; }

    // Scanning, then results once all three scans have finished.
    void runScan();
    // Cleaning, then done when bytes were freed or items removed, else back to results.
    void clean(bool toTrash);

    // The found files of at least 500,000,000 bytes, in the model's order.
    static QList<LargeFile> bigFiles(const QList<LargeFile>& files);
    static qint64 sizeOf(const QList<LargeFile>& files);
    // The detail line of the scanning page.
    static QString currentStep(const CleanupModel::Phase& junk, bool largeScanning, const QString& largePath);

signals:
    void phaseChanged();
    void freedChanged();

private:
    void setPhase(Phase phase);

    Steps m_steps;
    Phase m_phase = Phase::idle;
    qint64 m_freed = 0;
    quint64 m_run = 0; // counts the scans started
};

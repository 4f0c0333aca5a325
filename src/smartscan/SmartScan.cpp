/*
 * Drives Smart Scan through its phases. runScan starts the three scans together and moves to
 * results when the last of them finishes. clean moves to done or back to results, depending on
 * what it removed. Steps::of wires the steps to the models by reference, so those models must
 * outlive the flow. setPhase emits phaseChanged only on a real change.
 */
#include "smartscan/SmartScan.h"

#include "largefiles/LargeFilesModel.h"
#include "startup/StartupModel.h"

#include <memory>

SmartScan::Steps SmartScan::Steps::of(CleanupModel& cleanup, LargeFilesModel& large, StartupModel& startup)
{
    return {
        [&cleanup] { return cleanup.scan(); },
        [&large] { return large.scan(); },
        [&startup] { return startup.scan(); },
        [&cleanup](bool toTrash) { return cleanup.clean(toTrash); },
        [&cleanup] {
            const CleanupModel::Phase& phase = cleanup.phase();
            // The clean counts as done only if it finished and removed at least one item, even
            // when it freed no bytes.
            return phase.kind == CleanupModel::Phase::done && phase.removed > 0;
        },
    };
}

SmartScan::SmartScan(Steps steps, QObject* parent)
    : QObject(parent)
    , m_steps(std::move(steps))
{
}

void SmartScan::runScan()
{
    setPhase(Phase::scanning);
    // Each run gets a new number; completions from an earlier run see a different m_run and never
    // set results.
    const quint64 run = ++m_run;
    // A shared count of scans still pending, held by each continuation; it reaches zero only when
    // all three have finished.
    auto remaining = std::make_shared<int>(3);
    for (const auto& step : {m_steps.junk, m_steps.large, m_steps.startup}) {
        step().then(this, [this, run, remaining] {
            // Also requires the phase to still be scanning, so a scan that finishes after a clean
            // started does not jump back to results.
            if (--*remaining == 0 && run == m_run && m_phase == Phase::scanning)
                setPhase(Phase::results);
        });
    }
}

void SmartScan::clean(bool toTrash)
{
    setPhase(Phase::cleaning);
    m_steps.clean(toTrash).then(this, [this](qint64 bytes) {
        m_freed = bytes;
        emit freedChanged();
        // An empty cleaned function counts as nothing removed. Example: 0 bytes freed with one
        // item removed still gives done.
        const bool removed = bytes >= 1 || (m_steps.cleaned && m_steps.cleaned());
        setPhase(removed ? Phase::done : Phase::results);
    });
}

QList<LargeFile> SmartScan::bigFiles(const QList<LargeFile>& files)
{
    QList<LargeFile> big;
    for (const LargeFile& file : files) {
        // The threshold is inclusive: a file of exactly 500,000,000 bytes counts as big.
        if (file.size >= bigFileSize)
            big.append(file);
    }
    return big;
}

qint64 SmartScan::sizeOf(const QList<LargeFile>& files)
{
    qint64 total = 0;
    for (const LargeFile& file : files)
        total += file.size;
    return total;
}

QString SmartScan::currentStep(const CleanupModel::Phase& junk, bool largeScanning, const QString& largePath)
{
    if (junk.kind == CleanupModel::Phase::scanning)
        return junk.title;
    if (largeScanning)
        return largePath;
    return QStringLiteral("Finishing up");
}

void SmartScan::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
}

#include "moc_SmartScan.cpp"

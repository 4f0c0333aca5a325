#pragma once

#include "platform/formats/CodeSignature.h"
#include "startup/StartupItem.h"
#include "platform/processes/ToolRunner.h"
#include "util/Shell.h"
#include "util/ScanPhase.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class Exclusions;
class Pools;

// The Startup & Security module: the startup items of the last scan, flagged
// ones first, and the removal of one item at a time (stopped, then moved to the
// Trash; through the administrator shell for launchd items outside the user's
// folders; a system-wide autostart entry is hidden for this user instead).
// Main thread only; the collection runs off it.
class StartupModel : public QObject
{
    Q_OBJECT

public:
    using Verdict = StartupItem::Verdict;

    // What the model acts through: child processes, the administrator shell (both
    // blocking; called off the main thread) and the code-signature facts, made
    // anew for each scan.
    struct Services
    {
        std::function<ToolRunner::Result(const QString& tool, const QStringList& args)> run;
        // The administrator script with what it reads on its standard input.
        std::function<Shell::AdminResult(const QString& command, const QByteArray& input)> runAdmin;
        std::function<std::unique_ptr<CodeSignature::Provider>()> signatures;

        // The system's own: Shell and the package database.
        static Services system();
    };

    StartupModel(Pools& pools, Exclusions& exclusions, Services services, QObject* parent = nullptr);
    ~StartupModel() override;

    const QList<StartupItem>& items() const { return m_items; }
    // The old items stay while a later scan runs.
    ScanPhase phase() const { return m_phase; }
    bool scanning() const { return ScanPhases::isScanning(m_phase); }
    bool hasScanned() const { return ScanPhases::hasScanned(m_phase); }
    const std::optional<QString>& message() const { return m_message; }
    int flaggedCount() const;

    // Collects the items off the main thread and replaces `items`. A scan asked for
    // while one runs starts nothing and finishes when the running one is applied.
    QFuture<void> scan();
    // Stops and removes the item, sets `message` to the outcome, then waits for a
    // running scan and runs a fresh one; finishes when that one is applied.
    QFuture<void> remove(const StartupItem& item);

signals:
    void itemsChanged();
    void phaseChanged();
    void messageChanged();

private:
    struct Scans;

    void apply(QList<StartupItem> items);
    void setPhase(ScanPhase phase);
    void setMessage(const QString& message);
    QFuture<void> rescanAfter(QFuture<QString> outcome);

    Pools& m_pools;

    Exclusions& m_exclusions;
    Services m_services;
    std::unique_ptr<Scans> m_scans;
    QList<StartupItem> m_items;
    ScanPhase m_phase = ScanPhase::intro;
    std::optional<QString> m_message;
};

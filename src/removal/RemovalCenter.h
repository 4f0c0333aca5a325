#pragma once

#include "removal/HistoryEntry.h"
#include "removal/OrdinaryPass.h"
#include "removal/RemovalHistory.h"
#include "removal/RemovalOutcome.h"
#include "removal/RemovalPlan.h"

#include <QFuture>
#include <QObject>
#include <QPromise>

#include <functional>
#include <memory>
#include <optional>

class Exclusions;
class Pools;
class UserDefaults;

// The one road by which Brimstack removes anything. A module hands a plan to
// review(); protected and excluded items are dropped, the rest waits as `pending`
// until the review sheet confirms or cancels it. Confirmation removes the ticked
// items (ordinary pass off the main thread, then one administrator script for the
// rest), records them in the history and grows the total freed. Every field
// changes on the main thread only.
class RemovalCenter : public QObject
{
    Q_OBJECT

public:
    using Answer = std::optional<RemovalOutcome>;

    // The service over `historyFile` (the app's is HistoryFile::defaultPath()), keeping
    // the total freed in `defaults` and checking every item against `exclusions`;
    // both must outlive it.
    // The first stage runs on the interactive pool, the administrator run (which
    // may wait long for a password) on the scans pool; the item previews of its
    // review sheets load on the interactive pool too.
    RemovalCenter(Pools& pools, UserDefaults& defaults, Exclusions& exclusions, const QString& historyFile,
                  QObject* parent = nullptr);
    // The same with another act for the ordinary pass (tests refuse items with it,
    // as root is refused nothing); it runs on the pass's worker thread.
    RemovalCenter(Pools& pools, UserDefaults& defaults, Exclusions& exclusions, const QString& historyFile,
                  OrdinaryPass::Remover remover, QObject* parent = nullptr);

    Exclusions& exclusions() const { return m_exclusions; }
    Pools& pools() const { return m_pools; }
    ~RemovalCenter() override;

    const std::optional<RemovalPlan>& pending() const { return m_pending; }
    // The history as read so far: empty until its file was read (readHistory()).
    const QList<HistoryEntry>& history() const;
    bool historyRead() const { return m_history.isLoaded(); }
    // Why the history file could not be read, in one line; nothing when it could.
    const std::optional<QString>& historyReadError() const { return m_history.readError(); }
    // Reads the history file on a worker of the interactive pool, once, then tells
    // historyChanged; `then` runs on the main thread once the history was read (at
    // once when it was already).
    void readHistory(std::function<void()> then = {});
    qint64 totalFreed() const { return m_totalFreed; }
    bool working() const { return m_working; }
    // Why the history could not be saved (its removals are not recorded in the file
    // yet); nothing once it was saved. Changes with `history`.
    const std::optional<QString>& historyError() const { return m_history.saveError(); }

    // Resolves with the outcome, with the empty outcome at once when nothing is left
    // after filtering, or with nothing when cancelled or replaced by a newer review.
    // A review asked for while a removal runs waits for it to end, so that the
    // removal's outcome reaches the module that confirmed it.
    QFuture<Answer> review(RemovalPlan plan);

    // Removes the ticked items of the sheet's edited copy of the pending plan; the
    // review that was pending now gets the outcome when the removal ends. Ignored
    // while another removal is working.
    void confirm(RemovalPlan plan);

    // Closes the review: the waiting review gets nothing.
    void cancel();

    // From now on nothing is removed, restored or written (this process does not hold
    // the single-instance lock, or it only draws its screens): a confirmed review is
    // answered with every chosen item failed and `reason` as its message, and the
    // history is read without folding its journal.
    void refuseChanges(const QString& reason);
    const std::optional<QString>& refusal() const { return m_history.refusal(); }

    void addFreed(qint64 bytes);
    void record(const QList<HistoryEntry>& entries);
    // Nothing on success, otherwise the message to show.
    std::optional<QString> restore(const HistoryEntry& entry);
    void clearHistory();

signals:
    void pendingChanged();
    void historyChanged();
    void totalFreedChanged();
    void workingChanged();

private:
    struct Waiting
    {
        quint64 serial = 0;
        std::shared_ptr<QPromise<Answer>> promise;
    };
    struct Removal;

    void startReview(RemovalPlan plan, std::shared_ptr<QPromise<Answer>> promise);
    void resumeWaiting(const Answer& answer);
    void refuse(RemovalPlan plan, const QString& reason);
    void setPending(std::optional<RemovalPlan> plan);
    void setWorking(bool working);

    void runPrelude(std::shared_ptr<Removal> removal);
    void runOrdinaryPass(std::shared_ptr<Removal> removal);
    void runAdminPass(std::shared_ptr<Removal> removal);
    void finish(std::shared_ptr<Removal> removal);

    Pools& m_pools;
    UserDefaults& m_defaults;
    Exclusions& m_exclusions;
    const OrdinaryPass::Remover m_remover;
    std::optional<RemovalPlan> m_pending;
    RemovalHistory m_history;
    bool m_readingHistory = false;
    QList<std::function<void()>> m_afterHistoryRead;
    qint64 m_totalFreed = 0;
    bool m_working = false;
    std::optional<Waiting> m_waiting;
    QList<std::pair<RemovalPlan, std::shared_ptr<QPromise<Answer>>>> m_afterRemoval;
    quint64 m_lastSerial = 0;
};

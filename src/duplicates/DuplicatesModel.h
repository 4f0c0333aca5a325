#pragma once

#include "removal/ReviewStep.h"
#include "duplicates/DupFinder.h"
#include "duplicates/DupGroup.h"
#include "util/JobRunner.h"
#include "util/ScanPhase.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <stop_token>

class Exclusions;
class Pools;

// The Duplicates module: the folder to search, the sets of identical files found
// there, the user's ticks, and the removal of the ticked copies through the
// review. Main thread only.
class DuplicatesModel : public QObject
{
    Q_OBJECT

public:
    // `review` hands a plan to the removal service.
    DuplicatesModel(Pools& pools, Exclusions& exclusions, ReviewStep review, QObject* parent = nullptr);

    // The digest of a file's first and last 64 KiB as 64 lowercase hexadecimal
    // digits; nothing when it cannot be read.
    static std::optional<QString> quickHash(const QString& path);

    const QList<DupGroup>& groups() const { return m_groups; }
    void setGroups(QList<DupGroup> groups);
    // A later search empties `groups` too, so the screen shows its progress again.
    ScanPhase phase() const { return m_phase; }
    bool scanning() const { return ScanPhases::isScanning(m_phase); }
    bool hasScanned() const { return ScanPhases::hasScanned(m_phase); }
    QString status() const { return m_status; }
    QString root() const { return m_root; }
    void setRoot(const QString& root); // starts no scan, keeps the groups
    // What went wrong in the last removal; empty when nothing did, and again
    // once a new scan starts.
    QString message() const { return m_message; }

    // Bytes the ticked copies free: each inode once, nothing for a copy whose inode
    // an unticked copy shares.
    qint64 selectedSize() const;
    qsizetype selectedCount() const;
    // Bytes held by every copy but one of each group, whatever is ticked.
    qint64 wasted() const;

    // Searches `root` off the main thread and replaces the groups. Asked again while
    // a search of the same folder runs, it starts nothing and resolves with it.
    QFuture<void> scan();
    // Flips the tick of one copy; ids that match nothing change nothing.
    void toggle(const QUuid& group, const QUuid& file);
    // Reviews and removes the ticked copies; gives the bytes freed, 0 when cancelled.
    QFuture<qint64> trashSelected();
    // The plan trashSelected() hands over.
    RemovalPlan makePlan() const;

signals:
    void groupsChanged();
    void phaseChanged();
    void statusChanged();
    void rootChanged();
    void messageChanged();

private:
    void setPhase(ScanPhase phase);
    void setStatus(const QString& status);
    void setMessage(const QString& message);
    void applyGroups(QList<DupGroup> groups);
    void dropRemoved(const RemovalOutcome& outcome);

    Exclusions& m_exclusions;
    QThreadPool& m_walks;
    ReviewStep m_review;
    QList<DupGroup> m_groups;
    ScanPhase m_phase = ScanPhase::intro;
    QString m_status;
    QString m_root;
    QString m_message;
    JobRunner<QString, QList<DupGroup>, QString> m_scans;
};

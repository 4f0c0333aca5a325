#pragma once

#include "cleanup/JunkCategory.h"
#include "cleanup/JunkSpec.h"
#include "platform/processes/FileLease.h"
#include "removal/ReviewStep.h"
#include "util/JobRunner.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

class Exclusions;
class Pools;

struct RemovalOutcome;
struct RemovalPlan;

// The junk cleanup: scans the eight junk categories one after another and hands
// the selected items to the removal service. Main thread only.
class CleanupModel : public QObject
{
    Q_OBJECT

public:
    // Where the cleanup stands.
    struct Phase
    {
        enum Kind { idle, scanning, results, cleaning, done };
        Kind kind = idle;
        QString title;    // scanning: the category being scanned
        qint64 freed = 0; // done
        int failed = 0;   // done
        bool trashed = false; // done: every removed item went to a Trash, none was deleted
        int removed = 0;      // done: the items removed, freeing bytes or not
        QString problems;     // done: what failed and why, in the removal's words; empty when all went well

        Phase(Kind phaseKind = idle) : kind(phaseKind) {}
        static Phase scanningCategory(const QString& title)
        {
            Phase phase(scanning);
            phase.title = title;
            return phase;
        }
        static Phase doneWith(qint64 freed, int failed, bool trashed = false, int removed = 0,
                              const QString& problems = {})
        {
            Phase phase(done);
            phase.freed = freed;
            phase.failed = failed;
            phase.trashed = trashed;
            phase.removed = removed;
            phase.problems = problems;
            return phase;
        }
        friend bool operator==(const Phase&, const Phase&) = default;
    };

private:

public:
    // `review` hands a plan to the removal service.
    CleanupModel(Pools& pools, Exclusions& exclusions, ReviewStep review, QObject* parent = nullptr);
    ~CleanupModel() override;

    Phase phase() const { return m_phase; }
    const QList<JunkCategory>& categories() const { return m_categories; }
    qint64 total() const;         // every item, selected or not
    qint64 selectedTotal() const; // the selected items
    // Why the last clean removed nothing although items were selected (one line):
    // they were held, or every one failed. Empty otherwise.
    const QString& message() const { return m_message; }

    // Scans every category in table order, one at a time, off the main thread.
    // Finishes when the phase is `results` (or a newer scan took over). Asked
    // again while it runs, it joins the running scan.
    QFuture<void> scan();

    // Reviews and removes the selected items; the result is the bytes freed (0 when
    // the review was cancelled or replaced).
    QFuture<qint64> clean(bool toTrash);

    // The plan clean() hands over (exposed for the tests and the Smart Scan).
    RemovalPlan makePlan(bool toTrash) const;
    // The plan of the selected items of `categories`; an item offered only while
    // closed is asked again, through `lease`, just before it is removed.
    static RemovalPlan planOf(const QList<JunkCategory>& categories, bool toTrash,
                              FileLease::Asker lease = FileLease::ask);

    // The screens' ticks and expansions.
    void toggleItem(const QString& categoryId, const QUuid& itemId);
    // Deselects every item when all are selected, otherwise selects every item.
    void toggleCategory(const QString& categoryId);
    void setExpanded(const QString& categoryId, bool expanded);

signals:
    void phaseChanged();
    void categoriesChanged();
    void messageChanged();

private:
    void setPhase(const Phase& phase);
    void setMessage(const QString& message);
    void startScan();
    void addCategory(const JunkCategory& category);
    void dropRemoved(const QSet<QUrl>& removed);
    JunkCategory* category(const QString& id);

    Exclusions& m_exclusions;
    QThreadPool& m_walks;
    ReviewStep m_review;
    Phase m_phase;
    QList<JunkCategory> m_categories;
    QString m_message;
    quint64 m_scanGeneration = 0; // counts the scans started
    // One scan per home folder; each category is reported as it is done.
    JobRunner<QString, NoResult, JunkCategory> m_scans;
};

Q_DECLARE_METATYPE(CleanupModel::Phase)

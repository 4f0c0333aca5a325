#pragma once

#include "removal/ReviewStep.h"
#include "spacemap/SizeBatches.h"
#include "spacemap/SpaceItem.h"
#include "spacemap/SpaceSizes.h"
#include "util/JobRunner.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class Exclusions;
class Pools;

// The Dozoz Edor module: a one-level size map of a folder. It lists the entries
// of the current folder, measures them off the main thread on one pool, keeps
// finished levels so that going back up is instant, and hands one entry at a time
// to the removal service. The app-wide state keeps it for the life of the
// process. Main thread only.
class DozozEdorModel : public QObject
{
    Q_OBJECT

public:
    // `review` hands a plan to the removal service; `measure` sizes a level's
    // entries (SpaceSizes::measure outside tests).
    DozozEdorModel(Pools& pools, Exclusions& exclusions, ReviewStep review, SpaceSizes::Measure measure,
                   QObject* parent = nullptr);

    // The folders from the map's root down to the current one; never empty.
    const QStringList& path() const { return m_path; }
    // The current folder's entries in listing order.
    const QList<SpaceItem>& items() const { return m_items; }
    bool loading() const { return m_loading; }
    bool started() const { return m_started; }
    // The finished levels, by folder.
    const QHash<QString, QList<SpaceItem>>& cache() const { return m_cache; }
    // Counts the loads; only the newest one's measurement is applied.
    quint64 generation() const { return m_generation; }
    // What went wrong with the last removal; empty when nothing did.
    QString message() const { return m_message; }

    QString current() const;
    // Bytes of the measured entries.
    qint64 total() const;
    // Entries still being measured.
    qsizetype pending() const;
    // The entries largest first (see sortedBySize).
    QList<SpaceItem> sorted() const { return sortedBySize(m_items); }

    // A new map rooted at `folder`: the path is that folder alone, every cached
    // level is dropped, and the folder is loaded.
    void start(const QString& folder);
    // Shows the current folder: from the cache when it is there, otherwise listed
    // and measured afresh. Measuring of any level shown before stops.
    void load();
    // Makes path element `index` the current folder and loads it.
    void jump(qsizetype index);
    // Opens a folder entry as the next level; anything else changes nothing.
    void open(const SpaceItem& item);
    // Forgets the current folder's cached level and loads it again.
    void refresh();
    // Offers one entry for removal through the review; gives the bytes freed, 0
    // when nothing was removed.
    QFuture<qint64> remove(const SpaceItem& item);
    // The plan remove() hands over.
    static RemovalPlan planFor(const SpaceItem& item);
    // Adds the entry to the user's exclusions; the map stays as it is.
    void neverTouch(const SpaceItem& item);

signals:
    void pathChanged();
    void itemsChanged();
    void loadingChanged();
    void startedChanged();
    void messageChanged();

private:
    // What a measurement is handed: the load it belongs to and the entries to size.
    struct Measuring
    {
        quint64 generation = 0;
        QList<QByteArray> paths;
        friend bool operator==(const Measuring&, const Measuring&) = default;
    };

    void setPath(QStringList path);
    void setItems(QList<SpaceItem> items);
    void setLoading(bool loading);
    void setMessage(const QString& message);
    void measureItems();
    void applySizes(const QList<SizedEntry>& sizes);
    void finishLevel(const QList<SizedEntry>& rest);
    void dropRemoved(const SpaceItem& item);

    Exclusions& m_exclusions;
    ReviewStep m_review;
    SpaceSizes::Measure m_measure;
    QThreadPool& m_walks;
    QStringList m_path;
    QList<SpaceItem> m_items;
    bool m_loading = false;
    bool m_started = false;
    QHash<QString, QList<SpaceItem>> m_cache;
    quint64 m_generation = 0;
    QString m_message;
    // The level being measured: its folder, and for each measured entry its id
    // and the position it had when listed.
    QString m_measuredFolder;
    QList<QUuid> m_measuredIds;
    QList<qsizetype> m_measuredSlots;
    JobRunner<Measuring, QList<SizedEntry>, QList<SizedEntry>> m_sizes;
};

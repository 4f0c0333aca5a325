#pragma once

#include "largefiles/LargeFile.h"
#include "removal/ReviewStep.h"
#include "util/FileKind.h"
#include "util/JobRunner.h"
#include "util/ScanPhase.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <utility>

class Exclusions;
class Pools;

// The Large & Old Files module: the findings of the last walk, largest first, the
// size, kind and age filters, and the user's ticks. Main thread only.
class LargeFilesModel : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // What the filters let through, counted once per change.
    struct Summary
    {
        qsizetype count = 0;      // visible files
        qint64 bytes = 0;         // their sizes
        qsizetype selected = 0;   // ticked visible files
        qint64 selectedBytes = 0; // their sizes
        qsizetype selectable = 0; // visible files that may be ticked
        friend bool operator==(const Summary&, const Summary&) = default;
    };

    // `review` hands a plan to the removal service; `now` is the clock of the age
    // filter (the current time when none is given).
    LargeFilesModel(Pools& pools, Exclusions& exclusions, ReviewStep review, Clock now = {}, QObject* parent = nullptr);

    const QList<LargeFile>& files() const { return m_files; }
    void setFiles(QList<LargeFile> files);
    // A later scan empties `files` too, so the screen shows its progress again.
    ScanPhase phase() const { return m_phase; }
    bool scanning() const { return ScanPhases::isScanning(m_phase); }
    bool hasScanned() const { return ScanPhases::hasScanned(m_phase); }
    qint64 scannedCount() const { return m_scannedCount; }
    QString currentPath() const { return m_currentPath; }
    qint64 minSize() const { return m_minSize; }
    void setMinSize(qint64 bytes);
    int olderThanDays() const { return m_olderThanDays; }
    void setOlderThanDays(int days);
    FileKind kind() const { return m_kind; }
    void setKind(FileKind kind);
    QString root() const { return m_root; }
    void setRoot(const QString& root); // starts no scan

    // The files the filters let through, in the order of `files`; worked out once
    // per change of the files, their ticks or the filters (then visibleChanged).
    const QList<LargeFile>& visible() const { return m_visible; }
    // The ticked members of `visible`.
    QList<LargeFile> selected() const;
    const Summary& summary() const { return m_summary; }
    qint64 visibleSize() const { return m_summary.bytes; }
    qint64 selectedSize() const { return m_summary.selectedBytes; }
    qsizetype selectableCount() const { return m_summary.selectable; }
    // The header's lines and the bottom bar's selection line.
    QString title() const;
    QString subtitle() const;
    QString selectionText() const;
    // What the last removal had to say in one line (nothing when it went as asked,
    // and again once a new scan starts).
    const QString& message() const { return m_message; }

    // Walks `root` off the main thread and replaces `files`. Asked again for the
    // same folder while it runs, it joins the running walk; for another folder it
    // cancels it.
    QFuture<void> scan();
    void toggle(const LargeFile& file);
    // Ticks or unticks every visible file that may be selected.
    void selectAllVisible(bool selected);
    // Unticks the visible files when all that may be are ticked, else ticks them.
    void toggleSelectAll();
    // Reviews and removes the ticked visible files; removed ones leave `files`.
    QFuture<void> trashSelected();
    // The plan trashSelected() hands over.
    RemovalPlan makePlan() const;
    // Adds the file to the user's exclusions and takes it out of `files`.
    void neverShowAgain(const LargeFile& file);

signals:
    void filesChanged();
    void phaseChanged();
    void scannedCountChanged();
    void currentPathChanged();
    void minSizeChanged();
    void olderThanDaysChanged();
    void kindChanged();
    void rootChanged();
    void visibleChanged();
    void messageChanged();

private:
    // What a walk depends on: the folder, and whether app containers are left out.
    using ScanInput = std::pair<QString, bool>;
    using Progress = std::pair<qint64, QString>;

    bool passesFilters(const LargeFile& file, const QDateTime& cutoff) const;
    void refreshVisible();
    void setMessage(const QString& message);
    void startScan();
    void applyProgress(const Progress& progress);
    void applyFound(QList<LargeFile> found);
    void setPhase(ScanPhase phase);

    Exclusions& m_exclusions;
    QThreadPool& m_walks;
    ReviewStep m_review;
    Clock m_now;
    QList<LargeFile> m_files;
    ScanPhase m_phase = ScanPhase::intro;
    qint64 m_scannedCount = 0;
    QString m_currentPath;
    qint64 m_minSize = 100'000'000;
    int m_olderThanDays = 0;
    FileKind m_kind;
    QString m_root;
    QList<LargeFile> m_visible;
    Summary m_summary;
    QString m_message;
    JobRunner<ScanInput, QList<LargeFile>, Progress> m_scans;
};

#pragma once

#include "cleanup/FileKind.h"
#include "cleanup/LargeFile.h"
#include "cleanup/ReviewStep.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

// The Large & Old Files module: the findings of the last walk, largest first, the
// size, kind and age filters, and the user's ticks. Main thread only.
class LargeFilesModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<LargeFile> files READ files NOTIFY filesChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(bool hasScanned READ hasScanned NOTIFY hasScannedChanged)
    Q_PROPERTY(qint64 scannedCount READ scannedCount NOTIFY scannedCountChanged)
    Q_PROPERTY(QString currentPath READ currentPath NOTIFY currentPathChanged)
    Q_PROPERTY(qint64 minSize READ minSize WRITE setMinSize NOTIFY minSizeChanged)
    Q_PROPERTY(int olderThanDays READ olderThanDays WRITE setOlderThanDays NOTIFY olderThanDaysChanged)
    Q_PROPERTY(FileKind kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QString root READ root WRITE setRoot NOTIFY rootChanged)

public:
    using Clock = std::function<QDateTime()>;
    using Progress = std::function<void(qint64 count, const QString& path)>;

    // `review` hands a plan to the removal service (by default RemovalCenter's);
    // `now` is the clock of the age filter (by default the current time).
    explicit LargeFilesModel(ReviewStep review = {}, Clock now = {}, QObject* parent = nullptr);

    // Files at or above this many allocated bytes are found.
    static constexpr qint64 threshold = 50'000'000;
    // Package extensions measured and reported as one file.
    static const QSet<QString>& packageTypes();
    // Walks `root` and returns its large files in walk order: blocking, any thread.
    // `progress` gets the count of entries visited every 3,000 entries, with the
    // entry's path, and once at the end with the total and an empty path.
    static QList<LargeFile> findLarge(const QString& root, bool skipContainers, const Progress& progress);

    const QList<LargeFile>& files() const { return m_files; }
    void setFiles(QList<LargeFile> files);
    bool scanning() const { return m_scanning; }
    bool hasScanned() const { return m_hasScanned; }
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

    // The files the filters let through, in the order of `files`.
    QList<LargeFile> visible() const;
    // The ticked members of `visible`.
    QList<LargeFile> selected() const;
    // The bytes of `visible` and of `selected`.
    qint64 visibleSize() const;
    qint64 selectedSize() const;
    // How many visible files may be ticked.
    qsizetype selectableCount() const;

    // Walks `root` off the main thread and replaces `files`.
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
    void scanningChanged();
    void hasScannedChanged();
    void scannedCountChanged();
    void currentPathChanged();
    void minSizeChanged();
    void olderThanDaysChanged();
    void kindChanged();
    void rootChanged();

private:
    bool passesFilters(const LargeFile& file, const QDateTime& cutoff) const;
    void applyProgress(quint64 generation, qint64 count, const QString& path);
    void setScanning(bool scanning);

    ReviewStep m_review;
    Clock m_now;
    QList<LargeFile> m_files;
    bool m_scanning = false;
    bool m_hasScanned = false;
    qint64 m_scannedCount = 0;
    QString m_currentPath;
    qint64 m_minSize = 100'000'000;
    int m_olderThanDays = 0;
    FileKind m_kind;
    QString m_root;
    quint64 m_scanGeneration = 0;
};

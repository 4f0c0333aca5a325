#pragma once

#include "photos/AnalyzedPhoto.h"
#include "photos/PhotoAnalysis.h"
#include "photos/PhotoGroup.h"
#include "photos/PhotoThumbs.h"
#include "photos/PhotoVerification.h"
#include "photos/ScreenshotItem.h"
#include "photos/Strictness.h"
#include "removal/ReviewStep.h"
#include "util/JobRunner.h"
#include "util/ScanPhase.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class Exclusions;
class KeptPictures;
class Pools;
class QThreadPool;

// The Similar Photos module: the folder to search, the groups of look-alike
// photos with one keeper each, the old screenshots, the user's ticks, and the
// removal of the ticked files of the current tab through the review. Made anew
// for every visit of the module. Main thread only.
class SimilarPhotosModel : public QObject
{
    Q_OBJECT

public:
    // A later scan shows its progress again: these never publish `rescanning`.
    using Phase = ScanPhase;
    enum class PhotoTab { similar, screenshots };
    Q_ENUM(PhotoTab)

    // Screenshots at least this many days old are ticked by a scan.
    static constexpr int tickedAgeDays = 30;

    // What a scan runs; tests hand in fakes.
    struct Services
    {
        std::function<QList<QUrl>(const QString& root, const PhotoAnalysis::Progress&, std::stop_token)> findImages;
        PhotoAnalysis::AnalyzeOne analyzeOne;
        // Compares in detail the look-alike pairs at a threshold that the known
        // verdicts lack, taking the grey pictures the analysis kept (none after the
        // first grouping); without it the feature print alone groups.
        std::function<PhotoVerification::Checked(const QList<AnalyzedPhoto>&, PhotoVerdicts known, float threshold,
                                                 const KeptPictures* kept, const PhotoAnalysis::Progress&,
                                                 std::stop_token)>
            verify;
        std::function<QList<ScreenshotItem>(std::stop_token)> findScreenshots;
        std::function<QDateTime()> now;

        // The real ones; `exclusions` and `pools` must outlive them.
        static Services real(const Exclusions& exclusions, Pools& pools);
    };

    SimilarPhotosModel(Pools& pools, ReviewStep review, Services services, QObject* parent = nullptr);

    Phase phase() const { return m_phase; }
    PhotoTab tab() const { return m_tab; }
    void setTab(PhotoTab tab);
    QString root() const { return m_root; }
    // Where the screen decodes its thumbnails.
    PhotoThumbs::Decoders thumbnailDecoders() const;
    void setRoot(const QString& root); // starts no scan
    QString status() const { return m_status; }
    const QList<PhotoGroup>& groups() const { return m_groups; }
    qsizetype photoCount() const { return m_analyzed.size(); }
    // Pictures the last scan found but could not read (not opened, undecodable, or
    // too large to decode), and the line that says so; empty when there were none.
    // A picture read whole that holds nothing to compare is not among them.
    qsizetype unreadableCount() const { return m_unreadable; }
    QString unreadableText() const;
    Strictness strictness() const { return m_strictness; }
    int strictnessRaw() const { return int(m_strictness); }
    void setStrictness(Strictness strictness); // regroups the analysed photos
    const QList<ScreenshotItem>& screenshots() const { return m_screenshots; }
    const QSet<QUrl>& screenshotSelected() const { return m_screenshotSelected; }
    int minAgeDays() const { return m_minAgeDays; }
    void setMinAgeDays(int days);
    // What went wrong in the last removal; empty when nothing did, and again
    // once a new scan starts.
    QString message() const { return m_message; }

    qint64 reclaimable() const;
    qsizetype similarSelectedCount() const;
    qint64 similarSelectedSize() const;
    QList<ScreenshotItem> shownScreenshots() const;
    QList<ScreenshotItem> shownSelected() const;
    qsizetype selectedCount() const;
    qint64 selectedSize() const;

    // Finds, analyses and groups the pictures under `root`, and finds the
    // screenshots, off the main thread; ends in the results phase.
    QFuture<void> scan();
    void toggle(const QUuid& group, const QUrl& url);
    void makeKeeper(const QUuid& group, const QUrl& url);
    void selectAllButKeepers();
    void deselectAll(); // photo ticks only
    void toggleScreenshot(const QUrl& url);
    void selectShownScreenshots();
    void deselectAllScreenshots(); // also the ones the age filter hides
    // The plan of the current tab; reviews it and drops what was removed.
    RemovalPlan makePlan() const;
    QFuture<void> reviewAndRemove();
    // Drops removed files from every list, choosing new keepers where needed.
    void apply(const QSet<QUrl>& removed);

signals:
    void phaseChanged();
    void tabChanged();
    void rootChanged();
    void statusChanged();
    void groupsChanged();
    void strictnessChanged();
    void screenshotsChanged();
    void minAgeDaysChanged();
    void selectionChanged();
    void messageChanged();

private:
    struct Found
    {
        QList<AnalyzedPhoto> photos;
        qsizetype unreadable = 0;
        std::shared_ptr<const KeptPictures> kept;
        QList<ScreenshotItem> screenshots;
    };
    struct Regrouping
    {
        quint64 number = 0;
        float threshold = 0;
        friend bool operator==(const Regrouping&, const Regrouping&) = default;
    };
    struct Regrouped
    {
        QList<PhotoGroup> groups;
        PhotoVerification::Checked checked;
    };

    void setPhase(Phase phase);
    void setStatus(const QString& status);
    void setMessage(const QString& message);
    void setGroups(QList<PhotoGroup> groups);
    void setScreenshots(QList<ScreenshotItem> screenshots);
    void applyFound(Found found);
    void regroup();
    qint64 ageInDays(const ScreenshotItem& shot) const;
    PhotoGroup* groupWithId(const QUuid& id);
    void groupChanged();

    ReviewStep m_review;
    Pools& m_pools;
    Services m_services;
    Phase m_phase = Phase::intro;
    PhotoTab m_tab = PhotoTab::similar;
    QString m_root;
    QString m_status;
    QList<PhotoGroup> m_groups;
    QList<AnalyzedPhoto> m_analyzed;
    qsizetype m_unreadable = 0;
    PhotoVerdicts m_verdicts; // of the pairs compared in detail since the scan
    // The analysis's grey pictures, until the first grouping of the scan is shown.
    std::shared_ptr<const KeptPictures> m_kept;
    Strictness m_strictness = Strictness::normal;
    QList<ScreenshotItem> m_screenshots;
    QSet<QUrl> m_screenshotSelected;
    int m_minAgeDays = 30;
    QString m_message;
    quint64 m_regroupings = 0;
    QSet<QUrl> m_removedSinceRegroup; // since the latest regrouping started
    JobRunner<QString, Found, QString> m_scans;
    JobRunner<Regrouping, Regrouped, QString> m_regroups;
};

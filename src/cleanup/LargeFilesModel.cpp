/*
 * Keeps the large files found under a root folder, and on each call works out from them the
 * filtered list, the ticked subset and their byte totals. scan() clears the list and runs
 * findLarge on a worker thread, sorting the result largest first. It then stores the result on the
 * main thread, and a generation counter drops any older scan's progress and result. Ticks are
 * stored in m_files by file id, so they survive filter changes. Only visible files are offered,
 * planned or removed.
 */
#include "cleanup/LargeFilesModel.h"

#include "removal/Exclusions.h"
#include "util/FS.h"
#include "util/Permissions.h"
#include "util/Text.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

QString reasonFor(const LargeFile& file)
{
    return QStringLiteral("Large file (") + formatBytes(file.size) + QStringLiteral("), last changed ")
        + relativeDate(file.modified) + QStringLiteral(". You picked it from Large & Old Files.");
}

qint64 sizeOf(const QList<LargeFile>& files)
{
    qint64 total = 0;
    for (const LargeFile& file : files)
        total += file.size;
    return total;
}

} // namespace

// An empty review step falls back to the shared removal service and an empty clock to the current
// time; the root starts as the home folder.
LargeFilesModel::LargeFilesModel(ReviewStep review, Clock now, QObject* parent)
    : QObject(parent)
    , m_review(review ? std::move(review) : removalCenterReview())
    , m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTime(); }))
    , m_root(FS::home())
{
}

void LargeFilesModel::setMinSize(qint64 bytes)
{
    // Setters return early on an unchanged value, so each notify signal fires only on a real
    // change.
    if (m_minSize == bytes)
        return;
    m_minSize = bytes;
    emit minSizeChanged();
}

void LargeFilesModel::setOlderThanDays(int days)
{
    if (m_olderThanDays == days)
        return;
    m_olderThanDays = days;
    emit olderThanDaysChanged();
}

void LargeFilesModel::setKind(FileKind kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    emit kindChanged();
}

void LargeFilesModel::setRoot(const QString& root)
{
    if (m_root == root)
        return;
    m_root = root;
    emit rootChanged();
}

void LargeFilesModel::setFiles(QList<LargeFile> files)
{
    // Unlike the other setters this always emits, since the lists are not compared.
    m_files = std::move(files);
    emit filesChanged();
}

void LargeFilesModel::setScanning(bool scanning)
{
    if (m_scanning == scanning)
        return;
    m_scanning = scanning;
    emit scanningChanged();
}

bool LargeFilesModel::passesFilters(const LargeFile& file, const QDateTime& cutoff) const
{
    if (file.size < m_minSize)
        return false;
    if (m_kind != FileKind::all && file.kind() != m_kind)
        return false;
    // An invalid cutoff turns the age filter off; a dated file passes only when changed strictly
    // before the cutoff.
    if (cutoff.isValid()) {
        // A file without a date counts as changed in the most distant past.
        if (file.modified && !(*file.modified < cutoff))
            return false;
    }
    return true;
}

QList<LargeFile> LargeFilesModel::visible() const
{
    // Below one day there is no age filter. With 30 days, a file changed ten days before the
    // clock's now is hidden.
    const QDateTime cutoff = m_olderThanDays >= 1 ? m_now().addDays(-m_olderThanDays) : QDateTime();
    QList<LargeFile> shown;
    for (const LargeFile& file : m_files) {
        if (passesFilters(file, cutoff))
            shown.append(file);
    }
    return shown;
}

QList<LargeFile> LargeFilesModel::selected() const
{
    QList<LargeFile> ticked = visible();
    ticked.removeIf([](const LargeFile& file) { return !file.selected; });
    return ticked;
}

qint64 LargeFilesModel::visibleSize() const
{
    return sizeOf(visible());
}

qint64 LargeFilesModel::selectedSize() const
{
    return sizeOf(selected());
}

qsizetype LargeFilesModel::selectableCount() const
{
    const QList<LargeFile> files = visible();
    // Managed library files are visible but toggle() and selectAllVisible() never tick them, so
    // they are left out of this count.
    return std::count_if(files.begin(), files.end(), [](const LargeFile& file) { return !file.isManagedLibrary(); });
}

QFuture<void> LargeFilesModel::scan()
{
    // Bumping the generation first marks every earlier scan stale, so its queued progress and
    // final result are ignored.
    const quint64 generation = ++m_scanGeneration;
    setScanning(true);
    m_scannedCount = 0;
    emit scannedCountChanged();
    // The old findings are cleared at once, so ticks from the previous scan are lost.
    setFiles({});

    const QString root = m_root;
    const bool skipContainers = !Permissions::hasFullDiskAccess();
    const QPointer<LargeFilesModel> self(this);
    // Called on the worker thread, this queues the update to the model's thread; the QPointer
    // check there drops it if the model was deleted meanwhile.
    const Progress progress = [self, generation](qint64 count, const QString& path) {
        QMetaObject::invokeMethod(self, [self, generation, count, path] {
            if (self)
                self->applyProgress(generation, count, path);
        }, Qt::QueuedConnection);
    };
    return QtConcurrent::run([root, skipContainers, progress] {
               QList<LargeFile> found = findLarge(root, skipContainers, progress);
               // A stable sort keeps walk order among files of equal size.
               std::stable_sort(found.begin(), found.end(),
                                [](const LargeFile& a, const LargeFile& b) { return a.size > b.size; });
               return found;
           })
        .then(this, [this, generation](QList<LargeFile> found) {
            // A newer scan has started; its own continuation stores the result and clears
            // scanning.
            if (generation != m_scanGeneration)
                return;
            setFiles(std::move(found));
            setScanning(false);
            if (!m_hasScanned) {
                m_hasScanned = true;
                emit hasScannedChanged();
            }
        });
}

void LargeFilesModel::applyProgress(quint64 generation, qint64 count, const QString& path)
{
    if (generation != m_scanGeneration)
        return;
    m_scannedCount = count;
    emit scannedCountChanged();
    m_currentPath = path;
    emit currentPathChanged();
}

void LargeFilesModel::toggle(const LargeFile& file)
{
    if (file.isManagedLibrary())
        return;
    for (LargeFile& stored : m_files) {
        if (stored.id == file.id) {
            stored.selected = !stored.selected;
            emit filesChanged();
            return;
        }
    }
}

void LargeFilesModel::selectAllVisible(bool selected)
{
    QSet<QUuid> ids;
    for (const LargeFile& file : visible()) {
        if (!file.isManagedLibrary())
            ids.insert(file.id);
    }
    if (ids.isEmpty())
        return;
    for (LargeFile& file : m_files) {
        if (ids.contains(file.id))
            file.selected = selected;
    }
    emit filesChanged();
}

void LargeFilesModel::toggleSelectAll()
{
    // With 3 selectable visible files and 2 ticked, the counts differ and all get ticked; with all
    // 3 ticked, all get unticked.
    selectAllVisible(selected().size() != selectableCount());
}

RemovalPlan LargeFilesModel::makePlan() const
{
    RemovalPlan plan;
    plan.title = QStringLiteral("Remove large files");
    plan.module = QStringLiteral("Large Files");
    plan.toTrash = true;
    plan.allowPermanent = true;
    for (const LargeFile& file : selected()) {
        // Managed library files never go into the plan, even when ticked.
        if (file.isManagedLibrary())
            continue;
        PlanItem item;
        item.url = file.url;
        item.size = file.size;
        item.reason = reasonFor(file);
        plan.items.append(item);
    }
    return plan;
}

QFuture<void> LargeFilesModel::trashSelected()
{
    // No outcome, or nothing removed, leaves the list alone; otherwise files whose URL is in the
    // removed list are dropped.
    return m_review(makePlan()).then(this, [this](const std::optional<RemovalOutcome>& outcome) {
        if (!outcome || outcome->removed.isEmpty())
            return;
        m_files.removeIf([&](const LargeFile& file) { return outcome->removed.contains(file.url); });
        emit filesChanged();
    });
}

void LargeFilesModel::neverShowAgain(const LargeFile& file)
{
    // The path is excluded even when no stored file has this id; the signal fires only if one was
    // removed.
    Exclusions::add(file.url.toLocalFile());
    const qsizetype before = m_files.size();
    m_files.removeIf([&](const LargeFile& stored) { return stored.id == file.id; });
    if (m_files.size() != before)
        emit filesChanged();
}

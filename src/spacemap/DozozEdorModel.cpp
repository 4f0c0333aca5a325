/*
 * Browses a folder one level at a time, measures entry sizes in the background and removes single
 * entries through a review. load shows the current folder from m_cache, or lists it and starts
 * measureItems. Measured batches come back through applySizes, and the final batch through
 * finishLevel, which caches the level once nothing is left unmeasured. Navigation changes the path
 * and calls load; a successful removal drops the entry and clears the cache.
 */
#include "spacemap/DozozEdorModel.h"

#include "platform/files/Paths.h"
#include "removal/Exclusions.h"
#include "spacemap/SpaceLevel.h"
#include "util/Pools.h"

#include <QDir>

#include <algorithm>

namespace {

QString reasonFor(const SpaceItem& item)
{
    return QStringLiteral("You chose this ") + (item.isDir ? QStringLiteral("folder") : QStringLiteral("file"))
        + QStringLiteral(" in Dozoz Edor. Check the preview before removing.");
}

// The one line shown when the entry was not removed; none when the review was
// merely cancelled.
QString messageFor(const RemovalOutcome& outcome, const SpaceItem& item)
{
    // An error from the removal itself takes priority; otherwise a listed failure; otherwise the
    // entry was left alone.
    if (outcome.errorMessage)
        return *outcome.errorMessage;
    const QString name = QStringLiteral("\u201C") + item.name() + QStringLiteral("\u201D");
    if (outcome.failed.contains(item.url))
        return name + QStringLiteral(" could not be removed.");
    return name + QStringLiteral(" is protected or on your never-touch list, so it was left alone.");
}

} // namespace

// m_sizes sends each progress batch to applySizes and the final batch to finishLevel.
DozozEdorModel::DozozEdorModel(Pools& pools, Exclusions& exclusions, ReviewStep review, SpaceSizes::Measure measure,
                               QObject* parent)
    : QObject(parent)
    , m_exclusions(exclusions)
    , m_review(std::move(review))
    , m_measure(std::move(measure))
    , m_walks(pools.walks())
    , m_path{Paths::home()}
    , m_sizes(this, pools.scans(), {.progress = [this](const QList<SizedEntry>& sizes) { applySizes(sizes); },
                                    .apply = [this](QList<SizedEntry> rest) { finishLevel(rest); }})
{
}

QString DozozEdorModel::current() const
{
    return m_path.isEmpty() ? Paths::home() : m_path.last();
}

qint64 DozozEdorModel::total() const
{
    // Entries still unmeasured add nothing, so the total grows as sizes arrive.
    qint64 sum = 0;
    for (const SpaceItem& item : m_items)
        sum += item.size.value_or(0);
    return sum;
}

qsizetype DozozEdorModel::pending() const
{
    return std::count_if(m_items.begin(), m_items.end(), [](const SpaceItem& item) { return !item.size; });
}

void DozozEdorModel::setPath(QStringList path)
{
    // Setting the same path emits nothing and leaves the message in place.
    if (m_path == path)
        return;
    m_path = std::move(path);
    emit pathChanged();
    // What was said of an entry belongs to the folder it was in.
    setMessage({});
}

void DozozEdorModel::setItems(QList<SpaceItem> items)
{
    m_items = std::move(items);
    emit itemsChanged();
}

void DozozEdorModel::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void DozozEdorModel::setMessage(const QString& message)
{
    if (m_message == message)
        return;
    m_message = message;
    emit messageChanged();
}

void DozozEdorModel::start(const QString& folder)
{
    m_cache.clear();
    setPath({QDir::cleanPath(folder)});
    if (!m_started) {
        m_started = true;
        emit startedChanged();
    }
    load();
}

void DozozEdorModel::load()
{
    // Each load bumps the generation carried in the Measuring input, before the running
    // measurement is cancelled.
    ++m_generation;
    // Whatever level was being measured is no longer shown: its walk stops.
    m_sizes.cancel();
    const QString folder = current();
    // A cached level is complete, so nothing is measured and loading ends at once.
    if (const auto cached = m_cache.constFind(folder); cached != m_cache.cend()) {
        setItems(*cached);
        setLoading(false);
        return;
    }
    setLoading(true);
    setItems(SpaceLevel::list(folder));
    // Recorded so finishLevel caches the entries under the folder that was measured.
    m_measuredFolder = folder;
    measureItems();
}

void DozozEdorModel::measureItems()
{
    // Batch index i refers to paths[i], whose entry has id m_measuredIds[i] and was listed at
    // m_measuredSlots[i]; for items [a sized, b, c], ids are [b, c] and slots [1, 2].
    m_measuredIds.clear();
    m_measuredSlots.clear();
    QList<QByteArray> paths;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (!m_items[i].size) {
            m_measuredIds.append(m_items[i].id);
            m_measuredSlots.append(i);
            paths.append(m_items[i].nativePath());
        }
    }
    // Nothing to measure: the level finishes at once and, with nothing pending, is cached.
    if (paths.isEmpty()) {
        finishLevel({});
        return;
    }
    // Each measured path reports its index and byte count into batches, which forwards them as
    // progress; whatever remains when measuring ends is the job's result.
    m_sizes.run(Measuring{m_generation, paths}, [measure = m_measure, &walks = m_walks](const Measuring& input, auto& job) {
        SizeBatches batches([&job](QList<SizedEntry> batch) { job.progress(std::move(batch)); });
        measure(input.paths, walks, job.stopToken(), [&batches](int index, qint64 bytes) { batches.add({index, bytes}); });
        return batches.finish();
    });
}

void DozozEdorModel::applySizes(const QList<SizedEntry>& sizes)
{
    bool changed = false;
    for (const SizedEntry& sized : sizes) {
        if (sized.index < 0 || sized.index >= m_measuredIds.size())
            continue;
        const QUuid& id = m_measuredIds[sized.index];
        qsizetype at = m_measuredSlots[sized.index];
        // A removal since the listing moves entries up.
        if (at >= m_items.size() || m_items[at].id != id) {
            const auto found = std::find_if(m_items.cbegin(), m_items.cend(),
                                            [&](const SpaceItem& item) { return item.id == id; });
            if (found == m_items.cend())
                continue;
            at = found - m_items.cbegin();
        }
        m_items[at].size = sized.bytes;
        changed = true;
    }
    if (changed)
        emit itemsChanged();
}

void DozozEdorModel::finishLevel(const QList<SizedEntry>& rest)
{
    applySizes(rest);
    setLoading(false);
    // A level with entries still unsized is not cached, so returning to it measures it again.
    if (pending() == 0)
        m_cache.insert(m_measuredFolder, m_items);
}

void DozozEdorModel::jump(qsizetype index)
{
    if (index < 0 || index >= m_path.size())
        return;
    // Keeps elements 0 through index: jump(0) on [home, home/A, home/A/B] leaves [home].
    setPath(m_path.first(index + 1));
    load();
}

void DozozEdorModel::open(const SpaceItem& item)
{
    if (!item.isDir)
        return;
    setPath(m_path + QStringList{item.path()});
    load();
}

void DozozEdorModel::refresh()
{
    m_cache.remove(current());
    load();
}

RemovalPlan DozozEdorModel::planFor(const SpaceItem& item)
{
    RemovalPlan plan;
    plan.title = QStringLiteral("Remove from Dozoz Edor");
    plan.module = QStringLiteral("Dozoz Edor");
    plan.toTrash = true;
    plan.allowPermanent = true;
    PlanItem planItem;
    planItem.url = item.url;
    // An unmeasured entry goes into the plan with size 0.
    planItem.size = item.size.value_or(0);
    planItem.reason = reasonFor(item);
    plan.items.append(planItem);
    return plan;
}

QFuture<qint64> DozozEdorModel::remove(const SpaceItem& item)
{
    // Any message from an earlier removal is cleared before the new review.
    setMessage({});
    // With this model as context, the continuation runs on the model's thread.
    return m_review(planFor(item)).then(this, [this, item](const std::optional<RemovalOutcome>& outcome) -> qint64 {
        // No outcome means the review was cancelled: it returns 0 and sets no message.
        if (!outcome)
            return 0;
        if (!outcome->removed.contains(item.url)) {
            setMessage(messageFor(*outcome, item));
            return 0;
        }
        dropRemoved(item);
        return outcome->freed;
    });
}

void DozozEdorModel::dropRemoved(const SpaceItem& item)
{
    m_items.removeIf([&](const SpaceItem& stored) { return stored.id == item.id; });
    emit itemsChanged();
    // Every other level, the folders above included, is measured again on return.
    // The current one is kept only when complete: a level cached with entries
    // still unmeasured would stay partial for good. Its measurement, if still
    // running, caches it when done.
    m_cache.clear();
    if (pending() == 0)
        m_cache.insert(current(), m_items);
}

void DozozEdorModel::neverTouch(const SpaceItem& item)
{
    m_exclusions.add(item.path());
}

#include "moc_DozozEdorModel.cpp"

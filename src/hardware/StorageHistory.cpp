/*
 * Records the startup volume's free space over time and raises a notification when it runs low.
 * start loads the JSON file, samples once, then calls tick every 15 minutes. tick appends a sample
 * only when at least an hour has passed since the last one, drops samples older than 90 days,
 * saves, and always runs the low-disk check. The threshold and the time of the last alert live in
 * UserDefaults. A file that could not be read is moved aside before anything is written over it.
 */
#include "hardware/StorageHistory.h"

#include "hardware/StorageHistoryFile.h"
#include "platform/desktop/Notifier.h"
#include "platform/desktop/UserDefaults.h"
#include "platform/files/BoundedRead.h"
#include "platform/files/DiskSpace.h"
#include "platform/files/NoReplaceMove.h"
#include "platform/files/Paths.h"
#include "platform/files/WholeFile.h"
#include "util/Text.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

namespace {

const QString kAlertKey = QStringLiteral("lowDiskAlertGB");
const QString kLastAlertKey = QStringLiteral("lowDiskLastAlertDate");
constexpr qint64 kDefaultAlertGB = 10;
constexpr qint64 kBytesPerGB = 1'000'000'000;
constexpr qint64 kSampleSpacingSeconds = 3'600;
constexpr qint64 kKeptSeconds = 7'776'000; // 90 days
// 43,200 seconds is 12 hours between alerts; 900,000 ms is a 15-minute tick.
constexpr double kAlertSpacingSeconds = 43'200;
constexpr int kTickMilliseconds = 900'000;

// The threshold in bytes; a setting too large for the product saturates.
qint64 thresholdBytes(qint64 gigabytes)
{
    // 10 GB gives 10,000,000,000 bytes. Any setting above max / 10^9 would overflow the product,
    // so it returns the maximum instead and the alert then fires at any free size.
    if (gigabytes > std::numeric_limits<qint64>::max() / kBytesPerGB)
        return std::numeric_limits<qint64>::max();
    return gigabytes * kBytesPerGB;
}

double secondsSince1970(const QDateTime& date)
{
    // Seconds as a double keep the millisecond fraction; this is the same unit stored under
    // kLastAlertKey.
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

StorageHistory::StorageHistory(UserDefaults& defaults, Notifier& notifier, Clock clock, SpaceReader readSpace,
                               QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_notifier(notifier)
    , m_clock(clock ? std::move(clock) : Clock(&QDateTime::currentDateTimeUtc))
    , m_readSpace(readSpace ? std::move(readSpace) : SpaceReader(&StorageHistory::currentSpace))
{
}

QString StorageHistory::filePath()
{
    return Paths::dataFolder() + QStringLiteral("/storage-history.json");
}

qint64 StorageHistory::lowDiskAlertGB() const
{
    // When the key is unset the default is 10. A stored value that does not convert reads as 0,
    // which checkLowDisk treats as off.
    return m_defaults.value(kAlertKey, kDefaultAlertGB).toLongLong();
}

void StorageHistory::setLowDiskAlertGB(qint64 gigabytes)
{
    m_defaults.setValue(kAlertKey, gigabytes);
}

std::optional<StorageHistory::Space> StorageHistory::currentSpace()
{
    const auto volume = DiskSpace::of(QStringLiteral("/"));
    if (!volume)
        return std::nullopt;
    return Space{volume->free, volume->total};
}

void StorageHistory::start()
{
    // The guard stops a second call from loading again and from creating a second timer.
    if (m_started)
        return;
    m_started = true;
    // Loading comes before the first tick, so the first sample is spaced against and saved with
    // the stored history instead of replacing it.
    load();
    tick();
    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &StorageHistory::tick);
    m_timer->start();
}

void StorageHistory::tick()
{
    const std::optional<Space> space = m_readSpace();
    // When the volume cannot be read, both the sample and the alert check are skipped.
    if (!space)
        return;
    const QDateTime now = m_clock();
    // A clock that went back counts as too soon, too.
    if (!m_samples.isEmpty() && m_samples.last().date.msecsTo(now) < kSampleSpacingSeconds * 1000) {
        checkLowDisk(space->free);
        return;
    }
    // Working on a copy lets setSamples compare old and new, and emit only on a change.
    QList<Sample> kept = m_samples;
    kept.append({now, space->free, space->total});
    const QDateTime cutoff = now.addSecs(-kKeptSeconds);
    kept.removeIf([&cutoff](const Sample& sample) { return sample.date < cutoff; });
    setSamples(kept);
    // The file is written on every tick that adds a sample, even when trimming leaves the list
    // unchanged.
    save();
    checkLowDisk(space->free);
}

QList<StorageHistory::Sample> StorageHistory::last(int days) const
{
    // last(30) reaches back 2,592,000 seconds; a sample exactly at the cutoff is kept.
    const QDateTime cutoff = m_clock().addSecs(-qint64(days) * 86'400);
    QList<Sample> recent;
    std::copy_if(m_samples.begin(), m_samples.end(), std::back_inserter(recent),
                 [&cutoff](const Sample& sample) { return sample.date >= cutoff; });
    return recent;
}

void StorageHistory::setSamples(const QList<Sample>& samples)
{
    if (samples == m_samples)
        return;
    m_samples = samples;
    emit samplesChanged();
}

void StorageHistory::load()
{
    const BoundedRead::Result file = BoundedRead::read(filePath(), BoundedRead::Kind::storageHistory);
    // A missing file means a fresh start rather than an unreadable one, so the first save simply
    // creates it.
    if (file.failure == BoundedRead::Failure::missing)
        return;
    std::optional<QList<Sample>> loaded;
    if (file.ok())
        loaded = StorageHistoryFile::decode(file.bytes);
    // A failed read or a failed decode leaves the samples empty and marks the file to be kept, so
    // save moves it aside instead of overwriting it.
    if (!loaded) {
        m_fileUnreadable = true;
        return;
    }
    // The sort puts the newest sample last, which tick relies on for spacing; a stable sort keeps
    // samples with equal dates in file order.
    std::stable_sort(loaded->begin(), loaded->end(),
                     [](const Sample& a, const Sample& b) { return a.date < b.date; });
    setSamples(*loaded);
}

void StorageHistory::save()
{
    const QByteArray bytes = StorageHistoryFile::encode(m_samples);
    QDir().mkpath(Paths::dataFolder());
    // Never write over a history that could not be read: it may still be recovered.
    if (m_fileUnreadable && !moveUnreadableFileAside())
        return;
    // Mode 0600 leaves the file readable and writable by its owner only.
    const WholeFile::Saved saved = WholeFile::save(filePath(), bytes, WholeFile::Replace::yes, 0600);
    std::optional<QString> error;
    if (!saved)
        error = QStringLiteral("Free-space history couldn't be saved: %1.").arg(saved.reason());
    // std::exchange stores the new error and returns the old one, so the signal fires only when an
    // error appears, changes, or clears: two identical failures in a row emit once.
    if (std::exchange(m_saveError, error) != error)
        emit samplesChanged();
}

bool StorageHistory::moveUnreadableFileAside()
{
    const QString path = filePath();
    // The UTC timestamp down to the second names the aside file, so files moved at different
    // seconds never collide.
    const QString aside = path + QStringLiteral(".corrupt-")
                          + m_clock().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    // Nothing there is nothing to keep; an earlier file kept aside is never replaced.
    const int error = NoReplaceMove::move(QFile::encodeName(path), QFile::encodeName(aside));
    // Any other failure, including an aside file that already exists, returns false. The flag then
    // stays set, save writes nothing, and the move is tried again on the next save.
    if (error != 0 && error != ENOENT)
        return false;
    m_fileUnreadable = false;
    return true;
}

void StorageHistory::checkLowDisk(qint64 free)
{
    const qint64 gigabytes = lowDiskAlertGB();
    // With the threshold at 10, an alert needs free space below 10,000,000,000 bytes; a setting of
    // 0 or less turns the check off.
    if (gigabytes < 1 || free >= thresholdBytes(gigabytes))
        return;
    const double now = secondsSince1970(m_clock());
    const double lastAlert = m_defaults.value(kLastAlertKey, 0.0).toDouble();
    // The negated test holds back the alert unless more than 12 hours have passed. A clock set
    // back gives a negative difference, which also holds it back.
    if (!(now - lastAlert > kAlertSpacingSeconds))
        return;
    // Stamped before posting, so the throttle holds even when nothing can be shown.
    m_defaults.setValue(kLastAlertKey, now);
    postAlert(free, gigabytes);
}

// The notifier itself does nothing when no notification service is there.
void StorageHistory::postAlert(qint64 free, qint64 thresholdGB)
{
    const QString body = QStringLiteral("Only ") + formatBytes(free)
                         + QStringLiteral(" left on your startup disk (alert threshold ")
                         + QString::number(thresholdGB)
                         + QStringLiteral(" GB). Open Brimstack to free up space.");
    m_notifier.post(QStringLiteral("brimstack.lowdisk"), QStringLiteral("Your disk is almost full"),
                     body);
}

#include "moc_StorageHistory.cpp"

/*
 * Turns battery, storage, device and speed readings into the screen's texts, status colours and
 * progress fractions. None of the functions keeps state. An unknown figure shows as the em dash
 * `none`.
 */
#include "hardware/HardwareTexts.h"

#include "util/Text.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace HardwareTexts {

namespace {

const QString none = QStringLiteral("—");

QString wholeNumber(double value)
{
    // The value is rounded first, so 2.5 prints "3" and 21.4 prints "21".
    return QString::number(std::round(value), 'f', 0);
}

} // namespace

QColor green() { return QColor(74, 222, 128); }
QColor amber() { return QColor(251, 191, 36); }
QColor orange() { return QColor(251, 146, 60); }
QColor red() { return QColor(248, 113, 113); }
QColor blue() { return QColor(96, 165, 250); }

QString formatMinutes(qint64 minutes)
{
    // For 125, 125 / 60 = 2 and 125 % 60 = 5, which gives "2h 5m". Any value below 60, negatives
    // included, takes the minutes form.
    if (minutes < 60)
        return QString::number(minutes) + u'm';
    return QStringLiteral("%1h %2m").arg(minutes / 60).arg(minutes % 60);
}

QString chargeStateText(const BatteryInfo& battery)
{
    const auto withMinutes = [&](const QString& state, const QString& tail) {
        // Without a remaining time, only the state is shown.
        if (!battery.minutesRemaining)
            return state;
        return state + QStringLiteral(" · ") + formatMinutes(*battery.minutesRemaining) + tail;
    };
    // Charging is checked first, so a charging battery never reads as plugged in.
    if (battery.isCharging)
        return withMinutes(QStringLiteral("Charging"), QStringLiteral(" to full"));
    if (battery.pluggedIn && battery.fullyCharged)
        return QStringLiteral("Fully charged");
    if (battery.pluggedIn)
        return QStringLiteral("Plugged in, not charging");
    return withMinutes(QStringLiteral("On battery"), QStringLiteral(" left"));
}

QString mbps(double bitsPerSecond)
{
    const double megabits = bitsPerSecond / 1'000'000;
    // 87 400 000 b/s gives 87.4, shown as "87.4"; 250 000 000 b/s gives 250, shown as "250".
    return QString::number(megabits, 'f', megabits < 100 ? 1 : 0);
}

QString uptime(double seconds)
{
    // NaN, infinity and negative times all show "—".
    if (!std::isfinite(seconds) || seconds < 0)
        return none;
    // This truncates to whole minutes. For example, 274 320 s gives 4572 minutes, which is 3 days,
    // 4572 / 60 % 24 = 4 hours and 12 minutes: "3d 4h 12m".
    const qint64 minutes = qint64(seconds / 60);
    const qint64 days = minutes / 1440;
    const qint64 hours = minutes / 60 % 24;
    QStringList parts;
    if (days > 0)
        parts.append(QString::number(days) + u'd');
    if (hours > 0)
        parts.append(QString::number(hours) + u'h');
    // Minutes appear when non-zero or when nothing else would, so 30 s reads "0m" and exactly one
    // day reads "1d".
    if (minutes % 60 > 0 || parts.isEmpty())
        parts.append(QString::number(minutes % 60) + u'm');
    return parts.join(u' ');
}

double healthValue(const BatteryInfo& battery)
{
    // Unknown health counts as 0, and 1.05 is capped to 1.
    return std::min(battery.health().value_or(0), 1.0);
}

QColor healthColor(const BatteryInfo& battery)
{
    const std::optional<double> health = battery.health();
    // Unknown health is red. For example, 0.85 is green, 0.7 is amber and 0.5 is red. The colour
    // uses the uncapped value.
    if (!health)
        return red();
    if (*health >= 0.8)
        return green();
    return *health >= 0.6 ? amber() : red();
}

QString healthPercent(const BatteryInfo& battery)
{
    // Health 0.876 gives 87.6, which rounds to "88%".
    return wholeNumber(healthValue(battery) * 100) + u'%';
}

QString cyclesText(const BatteryInfo& battery)
{
    return QStringLiteral("Cycles %1 of %2").arg(battery.cycleCount).arg(battery.cycleLimit);
}

QString fullOfDesign(const BatteryInfo& battery)
{
    // With no full-charge figure, this reads "— / 3691 mAh".
    const QString full = battery.fullChargeCapacity ? QString::number(*battery.fullChargeCapacity) : none;
    return full + QStringLiteral(" / ") + QString::number(battery.designCapacity) + QStringLiteral(" mAh");
}

QString powerAdapter(const BatteryInfo& battery)
{
    if (!battery.pluggedIn)
        return QStringLiteral("Not connected");
    if (!battery.adapterWatts)
        return QStringLiteral("Connected");
    return QString::number(*battery.adapterWatts) + QStringLiteral(" W connected");
}

QString chargePercent(const BatteryInfo& battery)
{
    return battery.chargePercent ? QString::number(*battery.chargePercent) + u'%' : none;
}

QString usedPercent(const StorageHealth& storage)
{
    // 0.879 gives 87.9, which int() cuts to "87%".
    return QString::number(int(storage.usedFraction() * 100)) + u'%';
}

QString format(const StorageHealth& storage)
{
    QStringList parts;
    // When both parts are empty, the result is an empty string.
    for (const QString& part : {storage.fileSystem, storage.device}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> type(const StorageHealth& storage)
{
    if (!storage.solidState)
        return std::nullopt;
    const QString kind = *storage.solidState ? QStringLiteral("Solid state") : QStringLiteral("Hard disk");
    // ", external" is added only when internalDisk equals false.
    return storage.internalDisk == false ? kind + QStringLiteral(", external") : kind;
}

QString deviceSubtitle(const ConnectedDevice& device)
{
    const QString kind = ConnectedDevice::rawValue(device.kind);
    return device.detail ? kind + QStringLiteral(" · ") + *device.detail : kind;
}

QString historyChange(const QList<StorageHistory::Sample>& samples, const QDateTime& now)
{
    // An empty window gives no text. A single sample has a delta of 0, which reads as "more free".
    if (samples.isEmpty())
        return {};
    qint64 delta = 0;
    // If last − first overflows, the delta is pinned to the qint64 limit on the side of the larger
    // sample.
    if (qSubOverflow(samples.last().free, samples.first().free, &delta))
        delta = samples.last().free > samples.first().free ? std::numeric_limits<qint64>::max()
                                                           : std::numeric_limits<qint64>::min();
    const QString word = delta >= 0 ? QStringLiteral(" more free than ") : QStringLiteral(" less free than ");
    // The magnitude of the most negative delta does not fit: it is one byte short.
    const qint64 amount = delta == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max()
                                                                      : std::abs(delta);
    // The date is the first sample's, relative to `now`.
    return formatBytes(amount) + word + relativeDate(samples.first().date, now);
}

QString responsiveness(double rpm)
{
    SpeedResult result;
    // The SpeedResult is built only to rate `rpm`, and its other fields stay at their defaults.
    result.rpm = rpm;
    return wholeNumber(rpm) + QStringLiteral(" RPM (") + SpeedResult::label(result.rating()) + u')';
}

QString latency(double milliseconds)
{
    return wholeNumber(milliseconds) + QStringLiteral(" ms");
}

QString measuring(double elapsedSeconds)
{
    return QStringLiteral("Measuring download, upload and responsiveness… ")
        + QString::number(qint64(std::max(elapsedSeconds, 0.0))) + u's';
}

double speedProgress(double elapsedSeconds)
{
    // For example, 22.5 s gives 0.5. Negative times give 0.
    return std::clamp(elapsedSeconds / 45.0, 0.0, 0.95);
}

} // namespace HardwareTexts

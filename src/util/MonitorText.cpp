/*
 * Formats the monitor's figures for display: a load as a cut percentage, uptime as at most two
 * units, memory as used of total, and free storage. Every byte count goes through formatBytes.
 */
#include "util/MonitorText.h"

#include "util/Text.h"

#include <QStringList>

#include <array>
#include <cmath>
#include <limits>

namespace MonitorText {
namespace {

qint64 asByteCount(quint64 bytes)
{
    // Clamped, so a figure past the signed maximum shows as the maximum instead of a negative.
    return qint64(qMin<quint64>(bytes, quint64(std::numeric_limits<qint64>::max())));
}

} // namespace

QString percentText(double load)
{
    return QString::number(qint64(load * 100)) + u'%';
}

QString uptimeText(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return {};
    // For example, 273,900 s is 4,565 minutes, which gives 3 d, 4 h and 5 m, shown as "3d 4h".
    const qint64 minutes = qint64(seconds / 60);
    const std::array<std::pair<qint64, QChar>, 3> units{{
        {minutes / (24 * 60), u'd'},
        {minutes / 60 % 24, u'h'},
        {minutes % 60, u'm'},
    }};
    size_t first = 0;
    // Never passes minutes, so less than a minute gives "0m".
    while (first + 1 < units.size() && units[first].first == 0)
        ++first;
    QStringList parts;
    for (size_t i = first; i < units.size() && i < first + 2; ++i)
        if (i == first || units[i].first != 0)
            parts.append(QString::number(units[i].first) + units[i].second);
    return parts.join(u' ');
}

QString memoryText(quint64 used, quint64 total)
{
    return formatBytes(asByteCount(used)) + QStringLiteral(" of ") + formatBytes(asByteCount(total));
}

QString storageText(qint64 free)
{
    return formatBytes(free) + QStringLiteral(" free");
}

double memoryFraction(quint64 used, quint64 total)
{
    return total == 0 ? 0 : double(used) / double(total);
}

} // namespace MonitorText

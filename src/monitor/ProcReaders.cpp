#include "monitor/ProcReaders.h"

#include <QFile>
#include <QList>

#include <cmath>

namespace ProcReaders {
namespace {

// The line of `text` that starts with `key`, without the key.
std::optional<QByteArrayView> lineAfter(QByteArrayView text, QByteArrayView key)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(start, end - start);
        if (line.startsWith(key))
            return line.sliced(key.size());
        start = end + 1;
    }
    return std::nullopt;
}

// The unsigned numbers of a line separated by blanks; nothing when one is not a number.
std::optional<QList<quint64>> numbers(QByteArrayView line)
{
    QList<quint64> values;
    for (const QByteArray& field : line.toByteArray().simplified().split(' ')) {
        if (field.isEmpty())
            continue;
        bool ok = false;
        const quint64 value = field.toULongLong(&ok);
        if (!ok)
            return std::nullopt;
        values.append(value);
    }
    return values;
}

// A "Key:   1234 kB" figure of /proc/meminfo, in bytes.
std::optional<quint64> meminfoBytes(QByteArrayView text, QByteArrayView key)
{
    const auto line = lineAfter(text, key);
    if (!line)
        return std::nullopt;
    const QList<QByteArray> fields = line->toByteArray().simplified().split(' ');
    bool ok = false;
    const quint64 kibibytes = fields.value(0).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return kibibytes * 1024;
}

quint64 growth(quint64 from, quint64 to)
{
    return to > from ? to - from : 0;
}

} // namespace

std::optional<CpuTicks> parseCpuTicks(QByteArrayView statText)
{
    const auto line = lineAfter(statText, "cpu ");
    if (!line)
        return std::nullopt;
    const auto fields = numbers(*line);
    // user nice system idle [iowait irq softirq steal guest guest_nice]; guest time
    // is already counted in user and nice.
    if (!fields || fields->size() < 4)
        return std::nullopt;
    const auto field = [&](qsizetype i) { return fields->value(i, 0); };
    return CpuTicks{field(0) + field(1) + field(2) + field(5) + field(6) + field(7),
                    field(3) + field(4)};
}

double cpuLoad(const std::optional<CpuTicks>& previous, const CpuTicks& current)
{
    if (!previous)
        return 0;
    // Idle time can step back a little when iowait is recounted; such a step is
    // not load.
    const double busy = double(growth(previous->busy, current.busy));
    const double idle = double(growth(previous->idle, current.idle));
    const double total = busy + idle;
    return total > 0 ? busy / total : 0;
}

std::optional<MemoryFigures> parseMemInfo(QByteArrayView meminfoText)
{
    const auto total = meminfoBytes(meminfoText, "MemTotal:");
    const auto available = meminfoBytes(meminfoText, "MemAvailable:");
    if (!total || !available)
        return std::nullopt;
    return MemoryFigures{*total, *available};
}

std::optional<double> parseUptime(QByteArrayView uptimeText)
{
    const QList<QByteArray> fields = uptimeText.toByteArray().simplified().split(' ');
    bool ok = false;
    const double seconds = fields.value(0).toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    return seconds;
}

std::optional<QByteArray> readHead(const QString& path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    QByteArray text = file.read(maxBytes);
    if (text.isEmpty() && file.error() != QFileDevice::NoError)
        return std::nullopt;
    return text;
}

} // namespace ProcReaders

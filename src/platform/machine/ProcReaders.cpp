#include "platform/machine/ProcReaders.h"

#include <array>
#include <charconv>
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

// The fields of a text separated by white space, one after the other.
class Fields
{
public:
    explicit Fields(QByteArrayView text) : m_rest(text) {}

    // The next field; empty once the text is used up.
    QByteArrayView next()
    {
        const auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        qsizetype start = 0;
        while (start < m_rest.size() && isBlank(m_rest[start]))
            ++start;
        qsizetype end = start;
        while (end < m_rest.size() && !isBlank(m_rest[end]))
            ++end;
        const QByteArrayView field = m_rest.sliced(start, end - start);
        m_rest = m_rest.sliced(end);
        return field;
    }

private:
    QByteArrayView m_rest;
};

// A whole field read as a number of type T; nothing when it holds anything else.
template<typename T>
std::optional<T> number(QByteArrayView field)
{
    if (field.isEmpty())
        return std::nullopt;
    T value{};
    const char* end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// The first numbers of a line, as many as the kernel's "cpu" line holds today.
struct Numbers
{
    static constexpr int kept = 10;
    std::array<quint64, kept> values{};
    int count = 0;
};

// The unsigned numbers of a line separated by blanks; nothing when one is not a
// number. The monitor samples every 2 s, so nothing here allocates.
std::optional<Numbers> numbers(QByteArrayView line)
{
    Numbers fields;
    Fields words(line);
    for (QByteArrayView word = words.next(); !word.isEmpty(); word = words.next()) {
        const auto value = number<quint64>(word);
        if (!value)
            return std::nullopt;
        if (fields.count < Numbers::kept)
            fields.values[fields.count++] = *value;
    }
    return fields;
}

// A "Key:   1234 kB" figure of /proc/meminfo, in bytes.
std::optional<quint64> meminfoBytes(QByteArrayView text, QByteArrayView key)
{
    const auto line = lineAfter(text, key);
    if (!line)
        return std::nullopt;
    const auto kibibytes = number<quint64>(Fields(*line).next());
    if (!kibibytes)
        return std::nullopt;
    return *kibibytes * 1024;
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
    if (!fields || fields->count < 4)
        return std::nullopt;
    const auto field = [&](int i) { return fields->values[i]; };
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
    const auto seconds = number<double>(Fields(uptimeText).next());
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0)
        return std::nullopt;
    return *seconds;
}

} // namespace ProcReaders

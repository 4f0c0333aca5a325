/*
 * Formats sizes, paths, dates and names for display and splits process-list lines into fields.
 * Byte counts go through magnitudeText, which tries decimal units from KB upward and writes
 * numbers in a fixed US-English locale. Relative dates name the largest whole calendar unit
 * between two times. Field splitting walks string views and copies only the fields it returns.
 */
#include "util/Text.h"

#include "platform/files/Paths.h"

#include <QCollator>
#include <QLocale>
#include <QRegularExpression>

#include <array>

namespace {

// Decimal units of the byte-count text and the decimals each one shows.
struct ByteUnit
{
    const char* name;
    int decimals;
};

constexpr std::array<ByteUnit, 6> kByteUnits{{
    {"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2},
}};

constexpr quint64 power10(int exponent)
{
    quint64 value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

const QLocale& numberLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// `scaled` / 10^decimals written with at most `decimals` digits, trailing zeros dropped.
QString decimalText(quint64 scaled, int decimals)
{
    const quint64 unit = power10(decimals);
    QString text = numberLocale().toString(scaled / unit);
    // rightJustified restores the zeros the remainder loses: scaled 105 with 2 decimals is "1" and
    // "05", giving "1.05".
    QString fraction = QString::number(scaled % unit).rightJustified(decimals, u'0');
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += numberLocale().decimalPoint() + fraction;
    return text;
}

QString magnitudeText(quint64 bytes)
{
    if (bytes == 1)
        return QStringLiteral("1 byte");
    if (bytes < 1000)
        return QStringLiteral("%1 bytes").arg(bytes);
    // Round half up at the unit's precision; a result that reaches 1000 of one
    // unit is carried into the next (999,950 bytes is "1 MB", not "1,000 KB").
    quint64 unitBytes = 1000;
    for (std::size_t i = 0; i < kByteUnits.size(); ++i, unitBytes *= 1000) {
        const ByteUnit& unit = kByteUnits[i];
        const quint64 step = unitBytes / power10(unit.decimals);
        // Example: 12,345,678 bytes gives 12,346 at KB, which is too many; at MB the step is
        // 100,000, so (12,345,678 + 50,000) / 100,000 = 123, written "12.3 MB".
        const quint64 scaled = (bytes + step / 2) / step;
        const bool last = i + 1 == kByteUnits.size();
        // EB takes any count, however large, so the loop returns on its last pass at the latest.
        if (scaled < 1000 * power10(unit.decimals) || last)
            return decimalText(scaled, unit.decimals) + u' ' + QLatin1String(unit.name);
    }
    return {};
}

QString unitText(qint64 count, const char* singular)
{
    // The plural just adds "s": 1 gives "1 day", while 0 and 2 give "0 days" and "2 days".
    const QString unit = QLatin1String(singular) + QLatin1String(count == 1 ? "" : "s");
    return QStringLiteral("%1 %2").arg(count).arg(unit);
}

// The largest whole calendar unit between `from` and `to` (from <= to).
QString largestUnit(const QDateTime& from, const QDateTime& to)
{
    int years = to.date().year() - from.date().year();
    // The year difference counts calendar years, so it can be one too many. From 2023-12-31 to
    // 2024-01-01 it is 1, but adding a year overshoots, so the count drops to 0 and falls through
    // to months.
    if (years > 0 && from.addYears(years) > to)
        --years;
    if (years > 0)
        return unitText(years, "year");
    int months = (to.date().year() - from.date().year()) * 12 + to.date().month() - from.date().month();
    if (months > 0 && from.addMonths(months) > to)
        --months;
    if (months > 0)
        return unitText(months, "month");
    qint64 days = from.date().daysTo(to.date());
    if (days > 0 && from.addDays(days) > to)
        --days;
    // Whole weeks from seven days on: 13 days is "1 week".
    if (days >= 7)
        return unitText(days / 7, "week");
    if (days > 0)
        return unitText(days, "day");
    // Under a day the count is in seconds: 5,400 is "1 hour", and 59 stays "59 seconds".
    const qint64 seconds = from.secsTo(to);
    if (seconds >= 3600)
        return unitText(seconds / 3600, "hour");
    if (seconds >= 60)
        return unitText(seconds / 60, "minute");
    return unitText(seconds, "second");
}

bool isFieldSeparator(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView dropLeadingSeparators(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isFieldSeparator(text[i]))
        ++i;
    return text.mid(i);
}

} // namespace

QString formatBytes(qint64 bytes)
{
    if (bytes == 0)
        return QStringLiteral("Zero KB");
    // The magnitude of the most negative count does not fit a qint64; it does fit unsigned.
    const quint64 magnitude = bytes < 0 ? quint64(0) - quint64(bytes) : quint64(bytes);
    const QString text = magnitudeText(magnitude);
    return bytes < 0 ? u'-' + text : text;
}

QString joinKnown(const QStringList& parts, const QString& separator)
{
    QStringList known = parts;
    known.removeAll(QString());
    return known.join(separator);
}

QString prettyPath(const QString& path)
{
    const QString home = Paths::home();
    if (home.isEmpty())
        return path;
    if (path == home)
        return QStringLiteral("~");
    // Comparing against home plus "/" matches "/home/u/x" but not "/home/ux", whether or not home
    // ends in a slash.
    const QString homeFolder = home.endsWith(u'/') ? home.chopped(1) : home;
    if (path.startsWith(homeFolder + u'/'))
        return u'~' + path.mid(homeFolder.size());
    return path;
}

QString abbreviatedDateTime(const QDateTime& date, const QLocale& locale)
{
    // The locale's long date without the weekday and with short month names; its
    // short time without seconds (the C locale's short time keeps them).
    static const QRegularExpression weekday(QStringLiteral("dddd[,،]?\\s*|[,،]?\\s*dddd"));
    static const QRegularExpression seconds(QStringLiteral("[:.]s{1,2}\\b"));
    // The format strings are edited, not the text: "dddd, MMMM d, yyyy" becomes "MMM d, yyyy", and
    // "h:mm:ss" loses ":ss".
    QString dateFormat = locale.dateFormat(QLocale::LongFormat).remove(weekday).trimmed();
    dateFormat.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    const QString timeFormat = locale.timeFormat(QLocale::ShortFormat).remove(seconds).trimmed();
    return locale.toString(date, dateFormat + u' ' + timeFormat);
}

QString relativeDate(const std::optional<QDateTime>& date, const QDateTime& now)
{
    if (!date || !date->isValid())
        return QStringLiteral("—");
    // A date equal to now counts as future and reads "in 0 seconds".
    if (*date >= now)
        return QStringLiteral("in ") + largestUnit(now, *date);
    return largestUnit(*date, now) + QStringLiteral(" ago");
}

int finderCompare(const QString& a, const QString& b)
{
    // The "C" locale compares bytes and knows no numeric mode.
    thread_local const QCollator collator = [] {
        // thread_local gives each thread its own collator, built from the locale current when that
        // thread first compares.
        QCollator made(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
        made.setNumericMode(true);
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator.compare(a, b);
}

std::optional<QStringList> splitFields(QStringView line, int count)
{
    QStringList fields;
    QStringView rest = dropLeadingSeparators(line);
    // Splitting stops one field early so the last field keeps its inner blanks: "1  2 a b" with
    // count 3 gives "1", "2" and "a b".
    while (fields.size() < count - 1) {
        qsizetype end = 0;
        while (end < rest.size() && !isFieldSeparator(rest[end]))
            ++end;
        // Reaching the end while more fields are still needed means the line is too short.
        if (end == rest.size())
            return std::nullopt;
        fields.append(rest.first(end).toString());
        rest = dropLeadingSeparators(rest.mid(end));
    }
    // Trailing blanks were already dropped, so "a b " with count 3 leaves an empty rest and gives
    // nothing.
    if (rest.isEmpty())
        return std::nullopt;
    fields.append(rest.toString());
    return fields;
}

/*
 * Turns the text printed by the network-quality tool into either a SpeedResult or a SpeedError.
 * parse takes the span from the first "{" to the last "}" through reportOf; when no JSON object
 * comes out, withoutReport shows the raw output, cut to 140 UTF-16 units, or the no-result message
 * when the output is blank. A report carrying error_code becomes a failure that names the code.
 * Otherwise a download throughput is required, and the other figures are optional.
 */
#include "hardware/SpeedReport.h"

#include "hardware/JsonValues.h"
#include "platform/desktop/PlatformWords.h"
#include "util/Lenient.h"

namespace SpeedReport {

namespace {

constexpr qsizetype messageLimit = 140;

// A JSON value as the tool's own report would print it: a number as its digits,
// a text unchanged.
QString printed(const QJsonValue& value)
{
    // A whole-valued number prints through the integer path, so an error code such as 1234567
    // shows in full rather than as "1.23457e+06", which is what QString::number gives a double by
    // default with six significant digits.
    if (value.isDouble()) {
        if (const std::optional<qint64> whole = Lenient::integer(value.toVariant());
            whole && double(*whole) == value.toDouble())
            return QString::number(*whole);
        return QString::number(value.toDouble());
    }
    return value.toVariant().toString();
}

std::optional<QJsonObject> reportOf(const QString& output)
{
    // Anything the tool prints before or after the JSON is dropped; with no brace, or with the
    // last "}" coming before the first "{", there is no report at all.
    const qsizetype open = output.indexOf(u'{');
    const qsizetype close = output.lastIndexOf(u'}');
    if (open < 0 || close <= open)
        return std::nullopt;
    // The length includes both braces: with open 3 and close 10, eight characters are taken.
    return JsonValues::rootObject(output.mid(open, close - open + 1));
}

SpeedError withoutReport(const QString& output)
{
    const QString trimmed = output.trimmed();
    // Output that is empty or only whitespace has nothing worth showing, so it gets the generic
    // message.
    if (trimmed.isEmpty())
        return {noResultMessage()};
    // left counts UTF-16 code units, so longer output keeps its first 140; when the last of them
    // is a high surrogate, the chop leaves 139.
    QString message = trimmed.left(messageLimit);
    if (message.size() == messageLimit && message.back().isHighSurrogate())
        message.chop(1); // never half a character
    return {message};
}

} // namespace

QString unavailableMessage()
{
    return PlatformWords::speedToolMissing();
}

QString noResultMessage()
{
    return QStringLiteral("The test didn't return a result. Check your connection.");
}

Outcome parse(const QString& output)
{
    const std::optional<QJsonObject> report = reportOf(output);
    if (!report)
        return withoutReport(output);
    // An error code wins even when throughput figures are also present: code 7 reads "The test
    // failed (7). Check your connection."
    if (report->contains(QStringLiteral("error_code")))
        return SpeedError{QStringLiteral("The test failed (") + printed(report->value(QStringLiteral("error_code")))
                          + QStringLiteral("). Check your connection.")};
    const std::optional<double> download = JsonValues::number(*report, QStringLiteral("dl_throughput"));
    if (!download)
        return SpeedError{QStringLiteral("The test didn't return a download speed.")};

    SpeedResult result;
    result.download = *download;
    // A missing upload becomes 0, which SpeedResult documents as "none reported".
    result.upload = JsonValues::number(*report, QStringLiteral("ul_throughput")).value_or(0);
    result.rpm = JsonValues::number(*report, QStringLiteral("responsiveness"));
    // The overall responsiveness is preferred; the download-only figure stands in only when the
    // overall one is absent.
    if (!result.rpm)
        result.rpm = JsonValues::number(*report, QStringLiteral("dl_responsiveness"));
    result.baseRTT = JsonValues::number(*report, QStringLiteral("base_rtt"));
    result.interface = JsonValues::text(*report, QStringLiteral("interface_name"));
    return result;
}

} // namespace SpeedReport

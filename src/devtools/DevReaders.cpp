/*
 * Runs the three developer tools (xcrun simctl, a dry run of brew cleanup, docker) through DevProc
 * and turns what they print into DevSimulatorState, DevBrewState and DevDockerState. Each reader
 * first checks that its tool is present, then runs it with its own time-out, and turns every
 * problem into a DevToolStatus::unavailable message instead of failing. The public parsers take
 * raw output, so the readers and recorded output go through the same code. Docker needs the most
 * steps: a short `docker info` probe, then the `system df` summary rows, then the verbose report,
 * read as JSON first and as plain lines if that fails.
 */
#include "devtools/DevReaders.h"

#include "devtools/DevProc.h"
#include "platform/files/DirWalk.h"
#include "util/Lenient.h"
#include "util/Text.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace DevReaders {

namespace {

// Separator placed between the fields of each docker list line and used before a build cache
// description.
const QString kDot = QStringLiteral(" · ");
const QString kBrewCleanup = QStringLiteral("brew cleanup");

// Any parse error gives nullopt, so text with trailing garbage or more than one JSON value is
// rejected as a whole.
std::optional<QJsonDocument> json(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

// A document that parses but whose top level is an array also gives nullopt.
std::optional<QJsonObject> jsonObject(const QByteArray& bytes)
{
    const std::optional<QJsonDocument> document = json(bytes);
    if (!document || !document->isObject())
        return std::nullopt;
    return document->object();
}

// Only a JSON string counts; a number or bool under `key` gives the fallback and is not converted,
// unlike `str`.
QString text(const QJsonObject& object, const QString& key, const QString& fallback = {})
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : fallback;
}

// Keeps the text after the last dot and turns hyphens into spaces, e.g. "x.y.iOS-17-2" becomes
// "iOS 17 2"; a key with no dot is kept whole.
QString runtimeLabel(const QString& key)
{
    return key.section(u'.', -1).replace(u'-', u' ');
}

// The checks run on the lowercased identifier in this order and the first match wins; an
// identifier that matches none is shown as "Simulator".
QString platformOf(const QString& identifier)
{
    const QString lower = identifier.toLower();
    if (lower.contains(QLatin1String("iphone")))
        return QStringLiteral("iOS");
    if (lower.contains(QLatin1String("watch")))
        return QStringLiteral("watchOS");
    if (lower.contains(QLatin1String("appletv")))
        return QStringLiteral("tvOS");
    if (lower.contains(QLatin1String("xr")))
        return QStringLiteral("visionOS");
    return QStringLiteral("Simulator");
}

// Each field falls back on its own: the id falls back to the map key, a size that is not a number
// (or that Lenient::truncated rejects) becomes 0, a missing or malformed lastUsedAt becomes
// nullopt, and only a real JSON true makes the runtime deletable. A missing version still leaves
// the space after the platform.
DevRuntime runtime(const QString& key, const QJsonObject& object)
{
    DevRuntime made;
    made.id = text(object, QStringLiteral("identifier"), key);
    made.name = platformOf(text(object, QStringLiteral("platformIdentifier"))) + u' ' +
                text(object, QStringLiteral("version"));
    made.build = text(object, QStringLiteral("build"));
    const QJsonValue size = object.value(QStringLiteral("sizeBytes"));
    made.size = size.isDouble() ? Lenient::truncated(size.toDouble()).value_or(0) : 0;
    made.lastUsed = internetDate(text(object, QStringLiteral("lastUsedAt")));
    const QJsonValue deletable = object.value(QStringLiteral("deletable"));
    made.deletable = deletable.isBool() && deletable.toBool();
    return made;
}

// Strips only spaces and tabs, not every kind of whitespace as QString::trimmed would.
QString trimBlanks(const QString& line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && (line[start] == u' ' || line[start] == u'\t'))
        ++start;
    while (end > start && (line[end - 1] == u' ' || line[end - 1] == u'\t'))
        --end;
    return line.mid(start, end - start);
}

// The size text of "… approximately SIZE of disk space …"; nothing in any other line.
std::optional<QString> freedSpace(const QString& line)
{
    // Uses the first occurrence of each marker. The size must start after "approximately ", so a
    // line where " of disk space" comes first gives nullopt. For "…free approximately 1.2GB of
    // disk space." the result is "1.2GB"; markers that touch give an empty string.
    static const QString about = QStringLiteral("approximately ");
    static const QString space = QStringLiteral(" of disk space");
    const qsizetype start = line.indexOf(about);
    const qsizetype end = line.indexOf(space);
    if (start < 0 || end < 0 || end < start + about.size())
        return std::nullopt;
    return line.mid(start + about.size(), end - start - about.size());
}

// A missing key or a non-array value gives an empty list, and elements that are not objects are
// skipped.
QList<QJsonObject> objects(const QJsonObject& report, const QString& key)
{
    QList<QJsonObject> list;
    for (const QJsonValue& value : report.value(key).toArray()) {
        if (value.isObject())
            list.append(value.toObject());
    }
    return list;
}

void fillDockerLists(const QJsonObject& report, DevDockerState& state)
{
    // Goes through `str`, so a count given as the JSON number 0 still compares equal to "0".
    const auto s = [](const QJsonObject& object, const char* key) { return str(object, QString::fromLatin1(key)); };
    for (const QJsonObject& image : objects(report, QStringLiteral("Images"))) {
        if (s(image, "Repository") == QLatin1String("<none>") && s(image, "Tag") == QLatin1String("<none>") &&
            s(image, "Containers") == QLatin1String("0"))
            state.danglingImages.append(QStringLiteral("image ") + s(image, "ID").left(19) + kDot + s(image, "Size") +
                                        QStringLiteral(" · created ") + s(image, "CreatedSince"));
    }
    for (const QJsonObject& container : objects(report, QStringLiteral("Containers"))) {
        const QString status = s(container, "State").toLower();
        if (status == QLatin1String("running") || status == QLatin1String("paused") ||
            status == QLatin1String("restarting"))
            continue;
        state.stoppedContainers.append(QStringLiteral("container ") + s(container, "Names") + QStringLiteral(" (") +
                                       s(container, "Image") + QStringLiteral(") · ") + s(container, "Status") + kDot +
                                       s(container, "Size"));
    }
    for (const QJsonObject& volume : objects(report, QStringLiteral("Volumes"))) {
        if (s(volume, "Links") == QLatin1String("0"))
            state.unusedVolumes.append(QStringLiteral("volume ") + s(volume, "Name") + kDot + s(volume, "Size"));
    }
    for (const QJsonObject& record : objects(report, QStringLiteral("BuildCache"))) {
        if (s(record, "InUse").toLower() == QLatin1String("true"))
            continue;
        QString line = s(record, "CacheType") + u' ' + s(record, "ID").left(12) + kDot + s(record, "Size") +
                       QStringLiteral(" · used ") + s(record, "LastUsedAt");
        const QString description = s(record, "Description");
        if (!description.isEmpty())
            line += kDot + description.left(80);
        state.buildCache.append(line);
    }
}

// Only lines of zero length are dropped; a line of spaces is kept.
QStringList nonEmptyLines(const QString& output)
{
    QStringList kept = lines(output);
    kept.removeIf([](const QString& line) { return line.isEmpty(); });
    return kept;
}

} // namespace

// A missing key gives an empty string, while a key holding null gives "null". Whole numbers below
// 1e18 in magnitude are written as plain digits, so 3.0 becomes "3". Any other number is written
// with 17 significant digits, so 2.5 becomes "2.5". Arrays and objects come back as compact JSON
// text.
QString str(const QJsonObject& object, const QString& key)
{
    if (!object.contains(key))
        return {};
    const QJsonValue value = object.value(key);
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        const std::optional<qint64> whole = Lenient::wholeNumber(number);
        if (whole && std::abs(number) < 1e18)
            return QString::number(*whole);
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return QStringLiteral("null");
    }
}

std::optional<QDateTime> internetDate(const QString& text)
{
    // The anchored pattern needs the whole text to be a date, a T, a time with optional fraction,
    // and a Z or a ±hh:mm offset. An offset without a colon or a bare date is rejected before Qt
    // parses it.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QStringLiteral("\\d{4}-\\d{2}-\\d{2}[Tt]\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?([Zz]|[+-]\\d{2}:\\d{2})")));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    // Uppercasing lets the lowercase `t` and `z` the pattern accepts pass Qt's ISO parser.
    const QDateTime date = QDateTime::fromString(text.toUpper(), Qt::ISODateWithMs);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

QStringList lines(const QString& output)
{
    // "\r\n" comes first in the alternation so it splits once instead of leaving an empty piece
    // between \r and \n; a trailing break still leaves a trailing empty string.
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
    return output.split(breaks);
}

// Strict: a missing `devices` object, any runtime entry that is not an array, or any device that
// is not an object rejects the whole report. A device's size is the allocated size of the folder
// that contains its dataPath, and it is 0 when dataPath is absent. The result is sorted largest
// first; the stable sort keeps equal sizes in the order they were read.
std::optional<QList<DevSimulatorState::Unavailable>> unavailableSimulators(const QByteArray& bytes)
{
    const std::optional<QJsonObject> report = jsonObject(bytes);
    if (!report || !report->value(QStringLiteral("devices")).isObject())
        return std::nullopt;
    const QJsonObject devices = report->value(QStringLiteral("devices")).toObject();
    QList<DevSimulatorState::Unavailable> found;
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        if (!it.value().isArray())
            return std::nullopt;
        const QString label = runtimeLabel(it.key());
        for (const QJsonValue& value : it.value().toArray()) {
            if (!value.isObject())
                return std::nullopt;
            const QJsonObject device = value.toObject();
            const QJsonValue dataPath = device.value(QStringLiteral("dataPath"));
            const qint64 size = dataPath.isString() ? DirWalk::allocatedSize(QFileInfo(dataPath.toString()).path()) : 0;
            found.append({text(device, QStringLiteral("name"), QStringLiteral("Simulator")), label,
                          text(device, QStringLiteral("udid")), size});
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.size > b.size; });
    return found;
}

// Each value of the top-level object must be an object, or the whole list is rejected. Runtimes
// are ordered by finderCompare on their display names, keeping the read order for equal names.
std::optional<QList<DevRuntime>> runtimes(const QByteArray& bytes)
{
    const std::optional<QJsonObject> report = jsonObject(bytes);
    if (!report)
        return std::nullopt;
    QList<DevRuntime> found;
    for (auto it = report->begin(); it != report->end(); ++it) {
        if (!it.value().isObject())
            return std::nullopt;
        found.append(runtime(it.key(), it.value().toObject()));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const DevRuntime& a, const DevRuntime& b) { return finderCompare(a.name, b.name) < 0; });
    return found;
}

// Each line is trimmed of blanks. "Would remove: " lines keep only the path, other "Would " lines
// are kept whole, and a freed-space line sets the total; if several match, the last one wins.
DevBrewState brewDryRun(const QString& brew, const QString& output, int status)
{
    DevBrewState state;
    state.path = brew;
    static const QString remove = QStringLiteral("Would remove: ");
    for (const QString& raw : lines(output)) {
        const QString line = trimBlanks(raw);
        if (line.startsWith(remove))
            state.lines.append(line.mid(remove.size()));
        else if (line.startsWith(QLatin1String("Would ")))
            state.lines.append(line);
        else if (const std::optional<QString> total = freedSpace(line))
            state.total = total;
    }
    // Found lines win over the exit status: a non-zero exit that still listed work counts as
    // ready.
    if (status == 0 || !state.lines.isEmpty()) {
        state.status = DevToolStatus::ready();
        return state;
    }
    // The failure text is the first 160 characters of the trimmed output; with no output, the
    // message describes how the process exited.
    const QString said = output.trimmed().left(160);
    state.status = DevToolStatus::unavailable(said.isEmpty() ? ToolEnd::exited(status).failure(kBrewCleanup) + u'.'
                                                             : QStringLiteral("brew cleanup failed: ") + said);
    return state;
}

// Expects one JSON object per line, as `--format {{json .}}` prints them; lines that are not JSON
// objects (blank lines, warnings) are skipped.
QList<DevDockerRow> dockerRows(const QString& output)
{
    QList<DevDockerRow> rows;
    for (const QString& line : lines(output)) {
        const std::optional<QJsonObject> row = jsonObject(line.toUtf8());
        if (!row)
            continue;
        rows.append({str(*row, QStringLiteral("Type")), str(*row, QStringLiteral("TotalCount")),
                     str(*row, QStringLiteral("Active")), str(*row, QStringLiteral("Size")),
                     str(*row, QStringLiteral("Reclaimable"))});
    }
    return rows;
}

bool readDockerVerbose(const QByteArray& bytes, DevDockerState& state)
{
    const std::optional<QJsonObject> report = jsonObject(bytes);
    if (!report)
        return false;
    fillDockerLists(*report, state);
    return true;
}

// Runs two simctl calls, 30 s each. Only the first one decides the status: if the
// unavailable-device list cannot be run or parsed, the card is unavailable. A failing or
// unparsable runtime list just leaves `runtimes` empty while the status stays ready.
DevSimulatorState readSimulators()
{
    DevSimulatorState state;
    if (!DevProc::hasXcode()) {
        state.status = DevToolStatus::unavailable(QStringLiteral("Xcode isn't installed or selected."));
        return state;
    }
    const QString xcrun = DevProc::xcrunPath();
    const DevProc::Result devices = DevProc::run(
        xcrun, {QStringLiteral("simctl"), QStringLiteral("list"), QStringLiteral("devices"),
                QStringLiteral("unavailable"), QStringLiteral("-j")},
        30);
    // When the run reports a problem its output is not parsed at all.
    const auto unavailable = devices.problem() ? std::nullopt : unavailableSimulators(devices.output.toUtf8());
    if (!unavailable) {
        state.status = DevToolStatus::unavailable(QStringLiteral("Couldn't read the simulator list."));
        return state;
    }
    state.status = DevToolStatus::ready();
    state.unavailable = *unavailable;
    const DevProc::Result list = DevProc::run(
        xcrun, {QStringLiteral("simctl"), QStringLiteral("runtime"), QStringLiteral("list"), QStringLiteral("-j")}, 30);
    if (!list.problem())
        state.runtimes = runtimes(list.output.toUtf8()).value_or(QList<DevRuntime>());
    return state;
}

// A time-out and any other early end get separate messages, and in both the brew path is kept.
// Only a run that finished on its own passes its output and exit status to brewDryRun.
DevBrewState readBrew(double timeoutSeconds)
{
    const std::optional<QString> brew = DevProc::brewPath();
    if (!brew)
        return {DevToolStatus::unavailable(QStringLiteral("Homebrew isn't installed.")), {}, {}, std::nullopt};
    const DevProc::Result dryRun = DevProc::run(
        *brew, {QStringLiteral("cleanup"), QStringLiteral("-n"), QStringLiteral("-s"), QStringLiteral("--prune=all")},
        timeoutSeconds);
    if (dryRun.timedOut)
        return {DevToolStatus::unavailable(QStringLiteral("Homebrew didn't answer in time.")), *brew, {}, std::nullopt};
    // What a dry run that was ended printed is no whole list of what would go.
    if (dryRun.ended)
        return {DevToolStatus::unavailable(dryRun.ended->failure(kBrewCleanup) + u'.'), *brew, {}, std::nullopt};
    return brewDryRun(*brew, dryRun.output, dryRun.status);
}

DevDockerState readDocker()
{
    DevDockerState state;
    const std::optional<QString> docker = DevProc::dockerPath();
    if (!docker) {
        state.status = DevToolStatus::unavailable(QStringLiteral("Docker isn't installed."));
        return state;
    }
    state.path = *docker;
    // Makes docker print each record as a JSON object, which dockerRows and readDockerVerbose
    // parse.
    const QString json = QStringLiteral("{{json .}}");
    const QString format = QStringLiteral("--format");
    const QString system = QStringLiteral("system");
    const QString df = QStringLiteral("df");
    // A daemon that is not running makes `docker info` fail or wait; a docker that
    // could not start or was ended otherwise says so itself.
    const DevProc::Result info = DevProc::run(*docker, {QStringLiteral("info"), format, QStringLiteral("{{.ServerVersion}}")}, 6);
    if (info.problem()) {
        state.status = DevToolStatus::unavailable(
            info.ended && !info.timedOut
                ? info.ended->failure(QStringLiteral("docker info")) + u'.'
                : QStringLiteral("Docker is installed but not running. Start Docker to see what it can free."));
        return state;
    }
    const DevProc::Result summary = DevProc::run(*docker, {system, df, format, json}, 30);
    // Output of a run that was ended is not parsed, and an empty row list is treated like a failed
    // run.
    state.rows = summary.ended ? QList<DevDockerRow>() : dockerRows(summary.output);
    if (summary.problem() || state.rows.isEmpty()) {
        state.status = DevToolStatus::unavailable(summary.ended
                                                      ? summary.ended->failure(QStringLiteral("docker system df")) + u'.'
                                                      : QStringLiteral("Couldn't read docker system df."));
        return state;
    }
    // The status becomes ready once the summary rows are read; a failing verbose report below does
    // not change it.
    state.status = DevToolStatus::ready();
    // Prefers the structured verbose report, which fills the four lists; if it fails or is not one
    // JSON object, the plain verbose text is used instead.
    const DevProc::Result structured = DevProc::run(*docker, {system, df, QStringLiteral("-v"), format, json}, 45);
    if (!structured.problem() && readDockerVerbose(structured.output.toUtf8(), state))
        return state;
    // A plain report that failed is no list of what a prune would remove.
    const DevProc::Result plain = DevProc::run(*docker, {system, df, QStringLiteral("-v")}, 45);
    // Falls back to the report's non-empty lines, or a single error line when that run also
    // failed.
    state.verbose = plain.problem() ? QStringList{QStringLiteral("Couldn't read docker system df.")}
                                    : nonEmptyLines(plain.output);
    return state;
}

} // namespace DevReaders

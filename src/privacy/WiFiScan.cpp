/*
 * Lists the saved Wi-Fi networks, the Wi-Fi device and the network now joined, from networksetup
 * where it is present and otherwise from nmcli. Each path returns a PrivWiFi whose last field
 * holds a line in place of the list when a tool failed or no Wi-Fi device exists. The nmcli path
 * parses terse colon-separated output with terseFields and terseRows, keeps only rows typed as
 * wireless that have a valid UUID, and records each name's UUIDs in profiles. wirelessProfiles
 * reuses the same profile query for WiFiForget.
 */
#include "privacy/WiFiScan.h"
#include "platform/desktop/PlatformWords.h"

#include <QUuid>

#include <optional>
#include <variant>

namespace WiFiScan {

const QString kNetworksetup = QStringLiteral("/usr/sbin/networksetup");
const QString kNmcli = QStringLiteral("/usr/bin/nmcli");
const QString kNoInterface = PlatformWords::noWiFiInterface();
// The TYPE value nmcli gives a Wi-Fi profile; rows of any other type are ignored.
const QString kWirelessType = QStringLiteral("802-11-wireless");

namespace {

std::optional<QString> wifiPort(const QString& listing)
{
    // The flag is set again at each "Hardware Port:" line, so a "Device:" line counts only under a
    // port whose line names one of the two Wi-Fi words.
    bool inWifiPort = false;
    for (const QString& line : listing.split(u'\n')) {
        if (line.startsWith(QLatin1String("Hardware Port:"))) {
            inWifiPort = line.contains(QLatin1String("Wi-Fi")) || line.contains(QLatin1String("AirPort"));
        } else if (inWifiPort && line.startsWith(QLatin1String("Device:"))) {
            QString device = line;
            // The prefix is removed, then spaces and tabs are trimmed from both ends: "Device:\tx1
            // " gives "x1".
            device.remove(QStringLiteral("Device:"));
            while (!device.isEmpty() && (device.front() == u' ' || device.front() == u'\t'))
                device.remove(0, 1);
            while (!device.isEmpty() && (device.back() == u' ' || device.back() == u'\t'))
                device.chop(1);
            return device;
        }
    }
    // No Device line under a Wi-Fi port: the caller reports that there is no interface.
    return std::nullopt;
}

QString trimmedNewlines(QString text)
{
    // Only line breaks are stripped, so spaces at either end of a network name survive.
    while (!text.isEmpty() && (text.front() == u'\n' || text.front() == u'\r'))
        text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == u'\n' || text.back() == u'\r'))
        text.chop(1);
    return text;
}

const QString kNetworkManager = QStringLiteral("NetworkManager's nmcli");

// The one line that takes the list's place when a tool gave no list.
PrivWiFi unlisted(const std::optional<QString>& device, const QString& tool, const PrivacyTools::Output& output)
{
    // A failure of networksetup with exit 1 gives "Saved networks can't be listed: networksetup
    // failed (exit 1)." along with any error line.
    return {device, {}, std::nullopt, QStringLiteral("Saved networks can't be listed: ") + output.failure(tool) + u'.'};
}

// nmcli's terse answer to a query of `fields` fields: each line's fields, or none
// when a line is of another shape (not the answer asked for).
std::optional<QList<QStringList>> terseRows(const QString& text, qsizetype fields = 2)
{
    // Empty lines are skipped, so empty output gives an empty list rather than none; a single line
    // with the wrong field count rejects the whole answer.
    QList<QStringList> rows;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        rows.append(terseFields(line));
        if (rows.last().size() != fields)
            return std::nullopt;
    }
    return rows;
}

// A profile's UUID as NetworkManager writes it; anything else is no profile of its.
bool isUuid(const QString& text)
{
    // QUuid also accepts a braced form; the 36-character check keeps to the bare form.
    return text.size() == 36 && !QUuid::fromString(text).isNull();
}

// NetworkManager's saved profiles: name, UUID and type of each, or the answer that
// gave none.
std::variant<QList<QStringList>, PrivacyTools::Output> profileRows(const PrivacyTools::Runner& run)
{
    const PrivacyTools::Output listing = run.query(kNmcli, {QStringLiteral("-t"), QStringLiteral("-f"),
                                                            QStringLiteral("NAME,UUID,TYPE"), QStringLiteral("connection"),
                                                            QStringLiteral("show")});
    // A non-zero exit or an answer of the wrong shape returns the whole Output, so the caller can
    // quote its failure.
    const std::optional<QList<QStringList>> rows = listing.status == 0 ? terseRows(listing.text, 3) : std::nullopt;
    if (!rows)
        return listing;
    return *rows;
}

// The devices nmcli lists, or the line saying why they cannot be known.
std::variant<QList<QStringList>, PrivWiFi> devices(const PrivacyTools::Runner& run)
{
    const PrivacyTools::Output listed =
        run.query(kNmcli, {QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("DEVICE,TYPE"), QStringLiteral("device")});
    const std::optional<QList<QStringList>> rows = listed.status == 0 ? terseRows(listed.text) : std::nullopt;
    // Without a device list the device is unknown too, hence nullopt.
    if (!rows)
        return unlisted(std::nullopt, kNetworkManager, listed);
    return *rows;
}

std::optional<QString> wifiDevice(const QList<QStringList>& devices)
{
    for (const QStringList& fields : devices) {
        // terseRows has checked that every row has two fields, so fields[1] exists.
        if (fields[1] == QLatin1String("wifi") && !fields[0].isEmpty())
            return fields[0];
    }
    return std::nullopt;
}

} // namespace

QStringList terseFields(const QString& line)
{
    // The list starts with one empty field: "" gives [""], "a:b" gives ["a","b"], and "a\:b:c"
    // gives ["a:b","c"].
    QStringList fields{QString()};
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // A backslash at the very end has nothing to escape and is kept as a plain character.
        if (c == u'\\' && i + 1 < line.size()) {
            fields.last().append(line[++i]);
        } else if (c == u':') {
            fields.append(QString());
        } else {
            fields.last().append(c);
        }
    }
    return fields;
}

PrivWiFi fromNetworksetup(const PrivacyTools::Runner& run)
{
    const QString tool = QStringLiteral("networksetup");
    const PrivacyTools::Output ports = run(kNetworksetup, {QStringLiteral("-listallhardwareports")});
    // `ended` means the tool gave no answer of its own; a plain non-zero exit is handled below
    // with the tool's own text.
    if (ports.ended)
        return unlisted(std::nullopt, tool, ports);
    const std::optional<QString> device = wifiPort(ports.text);
    // No Wi-Fi port: no device and no list, just the no-interface line.
    if (!device)
        return {std::nullopt, {}, std::nullopt, kNoInterface};
    const PrivacyTools::Output listing = run(kNetworksetup, {QStringLiteral("-listpreferredwirelessnetworks"), *device});
    if (listing.ended)
        return unlisted(device, tool, listing);
    if (listing.status != 0)
        return {device, {}, std::nullopt, listing.text.trimmed()};
    PrivWiFi wifi{device, {}, std::nullopt, std::nullopt};
    const QStringList lines = listing.text.split(u'\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].startsWith(u'\t') && lines[i].size() > 1)
            wifi.networks.append(lines[i].mid(1));
    }
    // The exit status is not checked here; only the marker decides, and without it `current` stays
    // unset.
    const QString joined = run(kNetworksetup, {QStringLiteral("-getairportnetwork"), *device}).text;
    const QString marker = QStringLiteral("Current Wi-Fi Network: ");
    // "Current Wi-Fi Network: Home\n" gives "Home".
    if (const qsizetype at = joined.indexOf(marker); at >= 0)
        wifi.current = trimmedNewlines(joined.mid(at + marker.size()));
    return wifi;
}

PrivWiFi fromNetworkManager(const PrivacyTools::Runner& run)
{
    const auto listed = devices(run);
    if (const auto* failed = std::get_if<PrivWiFi>(&listed))
        return *failed;
    const std::optional<QString> device = wifiDevice(std::get<QList<QStringList>>(listed));
    if (!device)
        return {std::nullopt, {}, std::nullopt, kNoInterface};
    const auto profiles = profileRows(run);
    if (const auto* failed = std::get_if<PrivacyTools::Output>(&profiles))
        return unlisted(device, kNetworkManager, *failed);
    PrivWiFi wifi{device, {}, std::nullopt, std::nullopt};
    for (const QStringList& fields : std::get<QList<QStringList>>(profiles)) {
        // terseRows has checked three fields per row; rows that are not wireless, have no name or
        // lack a valid UUID are skipped.
        if (fields[2] != kWirelessType || fields[0].isEmpty() || !isUuid(fields[1]))
            continue;
        // networks keeps each name once, in first-seen order, while profiles gets every UUID under
        // that name.
        if (!wifi.profiles.contains(fields[0]))
            wifi.networks.append(fields[0]);
        wifi.profiles.insert(fields[0], fields[1]);
    }
    const PrivacyTools::Output joined = run.query(kNmcli, {QStringLiteral("-g"), QStringLiteral("GENERAL.CONNECTION"),
                                                           QStringLiteral("device"), QStringLiteral("show"), *device});
    // The -g answer is escaped like terse output; terseFields unescapes it and joining on ':'
    // brings back the colons: "Cafe\:2" gives "Cafe:2".
    const QString current = terseFields(trimmedNewlines(joined.text)).join(u':');
    // A failed query, an empty answer or the placeholder "--" leaves `current` unset.
    if (joined.status == 0 && !current.isEmpty() && current != QLatin1String("--"))
        wifi.current = current;
    return wifi;
}

std::variant<QSet<QString>, QString> wirelessProfiles(const PrivacyTools::Runner& run)
{
    const auto listed = profileRows(run);
    if (const auto* failed = std::get_if<PrivacyTools::Output>(&listed))
        return failed->failure(kNetworkManager);
    QSet<QString> uuids;
    for (const QStringList& fields : std::get<QList<QStringList>>(listed)) {
        if (fields[2] == kWirelessType && isUuid(fields[1]))
            uuids.insert(fields[1]);
    }
    return uuids;
}

PrivWiFi scan(const PrivacyTools::Runner& run)
{
    // networksetup wins when both tools exist; with neither, only the no-interface line comes
    // back.
    if (PrivacyTools::exists(kNetworksetup))
        return fromNetworksetup(run);
    if (!PrivacyTools::exists(kNmcli))
        return {std::nullopt, {}, std::nullopt, kNoInterface};
    return fromNetworkManager(run);
}

} // namespace WiFiScan

#include "privacy/PermissionScan.h"

#include "platform/files/Paths.h"
#include "platform/formats/DesktopEntry.h"
#include "platform/places/BrowserPlaces.h"
#include "platform/processes/SideBySide.h"
#include "privacy/JsonFile.h"
#include "privacy/PortalPermissions.h"
#include "privacy/PrivBrowser.h"
#include "util/Lenient.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <vector>

namespace PermissionScan {

namespace {

using Allowed = QHash<QString, QHash<QString, qint64>>; // service -> client -> client type

const QString kFlatpak = QStringLiteral("/usr/bin/flatpak");

// A JSON integer: a whole number within 64 bits.
std::optional<qint64> integerOf(const QJsonValue& value)
{
    return value.isDouble() ? Lenient::wholeNumber(value.toDouble()) : std::nullopt;
}

// What one source of permission records gave: its grants, whether it could be
// read, and when it could not, the line that says why.
struct Read
{
    Allowed allowed;
    bool recorded = false;
    std::optional<QString> failure;
};

// "The user's permission database can't be read: sqlite3 failed (exit 1): Error:
// unable to open database file", with the first line the tool wrote to standard error.
Read unread(const QString& source, const PrivacyTools::Output& output, const QString& tool)
{
    return {{}, false, source + QStringLiteral(" can't be read: ") + output.failure(tool) + u'.'};
}

// The rows of a permission database: a JSON array of objects, or none.
std::optional<QJsonArray> databaseRows(const QString& text)
{
    const QJsonValue rows = JsonFile::parse(text.toUtf8());
    if (!rows.isArray())
        return std::nullopt;
    for (const QJsonValue& row : rows.toArray()) {
        if (!row.isObject())
            return std::nullopt;
    }
    return rows.toArray();
}

Read readDatabase(const QString& path, const QString& source, const PrivacyTools::Runner& run)
{
    const QString tool = QStringLiteral("/usr/bin/sqlite3");
    const PrivacyTools::Output output =
        run.query(tool, {QStringLiteral("-json"), QStringLiteral("-readonly"), path,
                         QStringLiteral("select service, client, client_type, auth_value from access")});
    // sqlite3 prints nothing at all for a table without rows.
    const std::optional<QJsonArray> rows = output.status != 0   ? std::nullopt
                                           : output.text.trimmed().isEmpty() ? QJsonArray()
                                                                             : databaseRows(output.text);
    if (!rows)
        return unread(source, output, QStringLiteral("sqlite3"));
    Read read{{}, true, std::nullopt};
    for (const QJsonValue& value : *rows) {
        const QJsonObject row = value.toObject();
        const QJsonValue service = row[QStringLiteral("service")];
        const QJsonValue client = row[QStringLiteral("client")];
        const QJsonValue auth = row[QStringLiteral("auth_value")];
        if (!service.isString() || !client.isString() || integerOf(auth) != 2)
            continue;
        read.allowed[service.toString()][client.toString()] = integerOf(row[QStringLiteral("client_type")]).value_or(0);
    }
    return read;
}

// The portal's entries that stand for a group's permission: table, object, service.
struct PortalEntry
{
    const char* table;
    const char* object;
    const char* service;
};

constexpr PortalEntry portalEntries[] = {
    {"devices", "camera", "kTCCServiceCamera"},
    {"devices", "microphone", "kTCCServiceMicrophone"},
    {"screenshot", "screenshot", "kTCCServiceScreenCapture"},
};

// The portal's grants of a group's permission become that group's clients (as
// bundle identifiers). Output with no row of the store's shape is no answer of it.
Read readPortalStore(const PrivacyTools::Runner& run)
{
    const QString source = QStringLiteral("The permission store");
    const PrivacyTools::Output output = run.query(kFlatpak, {QStringLiteral("permissions")});
    const std::optional<QList<PortalPermissions::Grant>> grants =
        output.status == 0 ? PortalPermissions::parse(output.text) : std::nullopt;
    if (!grants)
        return unread(source, output, QStringLiteral("flatpak"));
    Read read{{}, true, std::nullopt};
    for (const PortalPermissions::Grant& grant : *grants) {
        for (const PortalEntry& entry : portalEntries) {
            if (grant.table == QLatin1String(entry.table) && grant.object == QLatin1String(entry.object))
                read.allowed[QString::fromLatin1(entry.service)][grant.app] = 0;
        }
    }
    return read;
}

PrivTCCClient clientOf(const QString& client, qint64 type)
{
    if (type == 1)
        return {client, QFileInfo(client).fileName(), client};
    const std::optional<QString> entry = BrowserPlaces::applicationEntry(client);
    std::optional<QString> name;
    if (entry) {
        if (const std::optional<DesktopEntry::Entry> read = DesktopEntry::read(*entry))
            name = read->name;
    }
    return {client, name && !name->isEmpty() ? *name : client, entry};
}

} // namespace

const QList<Service>& services()
{
    static const QList<Service> table = [] {
        const char* rows[][4] = {
            {"kTCCServiceSystemPolicyAllFiles", "Full Disk Access", "externaldrive.fill", "Privacy_AllFiles"},
            {"kTCCServiceAccessibility", "Accessibility", "accessibility", "Privacy_Accessibility"},
            {"kTCCServiceScreenCapture", "Screen Recording", "rectangle.dashed.badge.record", "Privacy_ScreenCapture"},
            {"kTCCServiceListenEvent", "Input Monitoring", "keyboard", "Privacy_ListenEvent"},
            {"kTCCServiceCamera", "Camera", "camera.fill", "Privacy_Camera"},
            {"kTCCServiceMicrophone", "Microphone", "mic.fill", "Privacy_Microphone"},
            {"kTCCServicePhotos", "Photos", "photo.fill", "Privacy_Photos"},
            {"kTCCServiceAddressBook", "Contacts", "person.crop.circle.fill", "Privacy_Contacts"},
            {"kTCCServiceCalendar", "Calendars", "calendar", "Privacy_Calendars"},
            {"kTCCServiceReminders", "Reminders", "list.bullet", "Privacy_Reminders"},
        };
        QList<Service> list;
        for (const auto& row : rows)
            list.append({QString::fromUtf8(row[0]), QString::fromUtf8(row[1]), QString::fromUtf8(row[2]),
                         QString::fromUtf8(row[3])});
        return list;
    }();
    return table;
}

QStringList databases()
{
    return {resolvedPlace(QStringLiteral("~/Library/Application Support/com.apple.TCC/TCC.db")),
            Paths::underSysroot(QStringLiteral("/Library/Application Support/com.apple.TCC/TCC.db"))};
}

Result scan(const PrivacyTools::Runner& run, QThreadPool* helpers)
{
    // Each source runs on its own, side by side; a database that is not there is
    // not asked for, and neither is a store without flatpak.
    const QStringList paths = databases();
    const QStringList sources{QStringLiteral("The user's permission database"),
                              QStringLiteral("The system's permission database")};
    std::vector<Read> reads(std::size_t(paths.size()) + 1);
    {
        SideBySide tools(helpers);
        for (qsizetype i = 0; i < paths.size(); ++i) {
            if (QFileInfo(paths[i]).isFile())
                tools.start([&, i] { reads[std::size_t(i)] = readDatabase(paths[i], sources[i], run); });
        }
        if (PrivacyTools::exists(kFlatpak))
            tools.start([&] { reads.back() = readPortalStore(run); });
    }
    Allowed allowed; // a later source's grant replaces an earlier one's client type
    Result result;
    for (const Read& read : reads) {
        for (auto service = read.allowed.begin(); service != read.allowed.end(); ++service) {
            for (auto client = service->begin(); client != service->end(); ++client)
                allowed[service.key()][client.key()] = client.value();
        }
        result.recorded = result.recorded || read.recorded;
        if (read.failure)
            result.failures.append(*read.failure);
    }
    for (const Service& service : services()) {
        PrivTCCGroup group{service.service, service.title, service.icon, service.pane, {}};
        const QHash<QString, qint64> clients = allowed.value(service.service);
        for (auto it = clients.begin(); it != clients.end(); ++it)
            group.clients.append(clientOf(it.key(), it.value()));
        std::stable_sort(group.clients.begin(), group.clients.end(),
                         [](const PrivTCCClient& a, const PrivTCCClient& b) { return a.name.toLower() < b.name.toLower(); });
        result.groups.append(std::move(group));
    }
    return result;
}

} // namespace PermissionScan

#include "privacy/PermissionScan.h"

#include "platform/BrowserPlaces.h"
#include "platform/DesktopEntry.h"
#include "platform/Paths.h"
#include "privacy/JsonFile.h"
#include "privacy/PortalPermissions.h"
#include "privacy/PrivBrowser.h"
#include "util/Lenient.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace PermissionScan {

namespace {

using Allowed = QHash<QString, QHash<QString, qint64>>; // service -> client -> client type

// A JSON integer: a whole number within 64 bits.
std::optional<qint64> integerOf(const QJsonValue& value)
{
    return value.isDouble() ? Lenient::wholeNumber(value.toDouble()) : std::nullopt;
}

// Whether the database could be read (its rows may still be unusable).
bool readDatabase(const QString& path, const PrivacyTools::Runner& run, Allowed& allowed)
{
    const PrivacyTools::Output output =
        run(QStringLiteral("/usr/bin/sqlite3"), {QStringLiteral("-json"), QStringLiteral("-readonly"), path,
                                                 QStringLiteral("select service, client, client_type, auth_value "
                                                                "from access")});
    if (output.status != 0)
        return false;
    const QJsonValue rows = JsonFile::parse(output.text.toUtf8());
    if (!rows.isArray())
        return true;
    for (const QJsonValue& row : rows.toArray()) {
        if (!row.isObject())
            return true;
    }
    for (const QJsonValue& value : rows.toArray()) {
        const QJsonObject row = value.toObject();
        const QJsonValue service = row[QStringLiteral("service")];
        const QJsonValue client = row[QStringLiteral("client")];
        const QJsonValue auth = row[QStringLiteral("auth_value")];
        if (!service.isString() || !client.isString() || integerOf(auth) != 2)
            continue;
        allowed[service.toString()][client.toString()] = integerOf(row[QStringLiteral("client_type")]).value_or(0);
    }
    return true;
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
// bundle identifiers). Whether the store could be read.
bool readPortalStore(const PrivacyTools::Runner& run, Allowed& allowed)
{
    const PrivacyTools::Output output = run(QStringLiteral("/usr/bin/flatpak"), {QStringLiteral("permissions")});
    if (output.status != 0)
        return false;
    for (const PortalPermissions::Grant& grant : PortalPermissions::parse(output.text)) {
        for (const PortalEntry& entry : portalEntries) {
            if (grant.table == QLatin1String(entry.table) && grant.object == QLatin1String(entry.object))
                allowed[QString::fromLatin1(entry.service)][grant.app] = 0;
        }
    }
    return true;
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

Result scan(const PrivacyTools::Runner& run)
{
    Allowed allowed;
    Result result;
    for (const QString& database : databases())
        result.recorded = readDatabase(database, run, allowed) || result.recorded;
    result.recorded = readPortalStore(run, allowed) || result.recorded;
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

/*
 * Forgets the chosen Wi-Fi names with whichever tool the system has. Where kNetworksetup exists,
 * one administrator script removes every name. Otherwise each profile is deleted by UUID as the
 * user, and one administrator script retries those that were refused. An Attempt carries the
 * administrator's failure and the last failure text. A fresh listing then decides which names are
 * gone, and describe turns the gone names, the names still saved and the attempt into the message.
 */
#include "privacy/WiFiForget.h"

#include "privacy/WiFiScan.h"

#include <variant>

namespace WiFiForget {

namespace {

QString statusLine(const QString& command)
{
    // "cmd" becomes `cmd; echo "status $?"`; the `;` prints the status even when cmd fails, and
    // the script goes on to its next line.
    return command + QStringLiteral("; echo \"status $?\"");
}

struct Attempt
{
    bool adminFailed = false;
    QString reason; // the last failure's text
};

// The Wi-Fi profiles of the chosen names that NetworkManager still lists as Wi-Fi
// profiles: a VPN or wired profile of the same name is never among them.
std::variant<QStringList, QString> profilesToDelete(const PrivWiFi& wifi, const QStringList& names,
                                                    const PrivacyTools::Runner& run)
{
    // The listing is taken just before deleting, so a UUID that is no longer listed, or is listed
    // under another type, is dropped.
    const auto listed = WiFiScan::wirelessProfiles(run);
    if (const QString* failure = std::get_if<QString>(&listed))
        return QStringLiteral("Saved networks can't be listed: ") + *failure + u'.';
    const QSet<QString>& wireless = std::get<QSet<QString>>(listed);
    QStringList uuids;
    for (const QString& name : names) {
        // Every UUID the scan stored under the name is checked, so a name with two Wi-Fi profiles
        // can give two deletions.
        for (const QString& uuid : wifi.profiles.values(name)) {
            if (wireless.contains(uuid))
                uuids.append(uuid);
        }
    }
    return uuids;
}

// NetworkManager lets the user delete the profiles they own: only the rest needs
// the administrator. Each profile is deleted by its UUID, never by a name.
Attempt forgetWithNetworkManager(const PrivWiFi& wifi, const QStringList& names, const PrivacyTools::Runner& run,
                                 const AdminRun& admin)
{
    Attempt attempt;
    const auto chosen = profilesToDelete(wifi, names, run);
    if (const QString* failure = std::get_if<QString>(&chosen)) {
        attempt.reason = *failure;
        return attempt;
    }
    QStringList refused;
    for (const QString& uuid : std::get<QStringList>(chosen)) {
        // Each delete runs as the user with no administrator, one UUID at a time.
        const PrivacyTools::Output output =
            run(WiFiScan::kNmcli, {QStringLiteral("connection"), QStringLiteral("delete"), QStringLiteral("uuid"), uuid});
        if (output.status != 0) {
            refused.append(uuid);
            // Only the first line of the last refused delete's output is kept as the reason.
            attempt.reason = output.text.trimmed().section(u'\n', 0, 0);
        }
    }
    // Every delete succeeded as the user, so no administrator prompt is shown.
    if (refused.isEmpty())
        return attempt;
    // All refused UUIDs go into one script; only its overall ok is read, not the status lines.
    const Shell::AdminResult result = admin(nmcliScript(refused));
    if (!result.ok) {
        attempt.adminFailed = true;
        attempt.reason = result.message;
    }
    return attempt;
}

Attempt forgetWithNetworksetup(const QString& interface, const QStringList& names, const AdminRun& admin)
{
    const Shell::AdminResult result = admin(networksetupScript(interface, names));
    // On success the reason stays empty; on failure it is the administrator run's message.
    return {!result.ok, result.ok ? QString() : result.message};
}

QString describe(const QStringList& gone, const QStringList& still, const Attempt& attempt)
{
    // Nothing gone: the message says nothing changed and gives the reason, or a general line when
    // no reason was kept.
    if (gone.isEmpty()) {
        const QString reason = attempt.reason.isEmpty() ? QStringLiteral("The command failed.") : attempt.reason;
        return QStringLiteral("Networks were not changed: ") + reason;
    }
    // For gone {"Home", "Cafe"} and still {"Office"}: "Forgot 2 network(s): Home, Cafe. Still
    // saved: Office."
    QString message = QStringLiteral("Forgot %1 network(s): ").arg(gone.size()) + gone.join(QStringLiteral(", "))
                      + u'.';
    if (!still.isEmpty())
        message += QStringLiteral(" Still saved: ") + still.join(QStringLiteral(", ")) + u'.';
    return message;
}

} // namespace

QString networksetupScript(const QString& interface, const QStringList& names)
{
    QStringList lines;
    for (const QString& name : names) {
        // The tool path, the interface and the name are each passed through Shell::quote before
        // they are joined into the line.
        lines.append(statusLine(Shell::quote(WiFiScan::kNetworksetup)
                                + QStringLiteral(" -removepreferredwirelessnetwork ") + Shell::quote(interface)
                                + u' ' + Shell::quote(name)));
    }
    return lines.join(u'\n');
}

QString nmcliScript(const QStringList& uuids)
{
    QStringList lines;
    for (const QString& uuid : uuids) {
        lines.append(statusLine(Shell::quote(WiFiScan::kNmcli) + QStringLiteral(" connection delete uuid ")
                                + Shell::quote(uuid)));
    }
    return lines.join(u'\n');
}

Result forget(const PrivWiFi& wifi, const QStringList& names, const PrivacyTools::Runner& run, const AdminRun& admin)
{
    // The tool is chosen as WiFiScan::scan chooses it: networksetup first whenever it is present.
    const bool networksetup = PrivacyTools::exists(WiFiScan::kNetworksetup);
    // With no known interface an empty string is passed to the script.
    const Attempt attempt = networksetup ? forgetWithNetworksetup(wifi.interface.value_or(QString()), names, admin)
                                         : forgetWithNetworkManager(wifi, names, run, admin);
    // The fresh listing comes from the same tool as the forget and uses the same runner.
    Result result{{}, networksetup ? WiFiScan::fromNetworksetup(run) : WiFiScan::fromNetworkManager(run)};
    QStringList gone;
    QStringList still;
    for (const QString& name : names) {
        // Without a fresh listing nothing is known to be gone.
        if (!result.wifi.error && !result.wifi.networks.contains(name))
            gone.append(name);
        else
            still.append(name);
    }
    result.message = describe(gone, still, attempt);
    return result;
}

} // namespace WiFiForget

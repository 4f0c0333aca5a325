#include "privacy/WiFiForget.h"

#include "platform/files/Paths.h"
#include "privacy/WiFiScan.h"

namespace WiFiForget {

namespace {

QString statusLine(const QString& command)
{
    return command + QStringLiteral("; echo \"status $?\"");
}

struct Attempt
{
    bool adminFailed = false;
    QString reason; // the last failure's text
};

// NetworkManager lets the user delete the connections they own: only the rest
// needs the administrator.
Attempt forgetWithNetworkManager(const QStringList& names, const PrivacyTools::Runner& run, const AdminRun& admin)
{
    Attempt attempt;
    QStringList refused;
    for (const QString& name : names) {
        const PrivacyTools::Output output =
            run(WiFiScan::kNmcli, {QStringLiteral("connection"), QStringLiteral("delete"), QStringLiteral("id"), name});
        if (output.status != 0) {
            refused.append(name);
            attempt.reason = output.text.trimmed().section(u'\n', 0, 0);
        }
    }
    if (refused.isEmpty())
        return attempt;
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
    return {!result.ok, result.ok ? QString() : result.message};
}

QString describe(const QStringList& gone, const QStringList& still, const Attempt& attempt)
{
    if (gone.isEmpty()) {
        const QString reason = attempt.reason.isEmpty() ? QStringLiteral("The command failed.") : attempt.reason;
        return QStringLiteral("Networks were not changed: ") + reason;
    }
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
        lines.append(statusLine(Shell::quote(Paths::underSysroot(WiFiScan::kNetworksetup))
                                + QStringLiteral(" -removepreferredwirelessnetwork ") + Shell::quote(interface)
                                + u' ' + Shell::quote(name)));
    }
    return lines.join(u'\n');
}

QString nmcliScript(const QStringList& names)
{
    QStringList lines;
    for (const QString& name : names) {
        lines.append(statusLine(Shell::quote(Paths::underSysroot(WiFiScan::kNmcli))
                                + QStringLiteral(" connection delete id ") + Shell::quote(name)));
    }
    return lines.join(u'\n');
}

Result forget(const PrivWiFi& wifi, const QStringList& names, const PrivacyTools::Runner& run, const AdminRun& admin)
{
    const bool networksetup = PrivacyTools::exists(WiFiScan::kNetworksetup);
    const Attempt attempt = networksetup ? forgetWithNetworksetup(wifi.interface.value_or(QString()), names, admin)
                                         : forgetWithNetworkManager(names, run, admin);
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

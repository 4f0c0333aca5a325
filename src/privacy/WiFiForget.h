#pragma once

#include "privacy/PrivWiFi.h"
#include "privacy/PrivacyTools.h"
#include "util/Shell.h"

#include <QString>
#include <QStringList>

#include <functional>

// Forgetting saved Wi-Fi networks. With NetworkManager each network is deleted as
// the user first, and one administrator script deletes those it refused; with
// networksetup one administrator script removes each network and prints a status
// per name. A fresh listing then says which names are gone. Blocking; any thread
// but the main one.
namespace WiFiForget {

using AdminRun = std::function<Shell::AdminResult(const QString& script)>;

struct Result
{
    QString message; // "Forgot N network(s): …", or why nothing changed
    PrivWiFi wifi;   // the networks as listed afterwards
};

// The administrator script: one line per name, each followed by its status. Every
// outside value is quoted; the script goes to /bin/sh as one argument.
QString networksetupScript(const QString& interface, const QStringList& names);
QString nmcliScript(const QStringList& names);

Result forget(const PrivWiFi& wifi, const QStringList& names, const PrivacyTools::Runner& run = PrivacyTools::runner(),
              const AdminRun& admin = Shell::runAdmin);

} // namespace WiFiForget

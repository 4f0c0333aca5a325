#pragma once

#include "privacy/PrivWiFi.h"
#include "privacy/PrivacyTools.h"
#include "util/Shell.h"

#include <QString>
#include <QStringList>

#include <functional>

// Forgetting saved Wi-Fi networks. With NetworkManager each Wi-Fi profile of a
// chosen name is deleted by its UUID, as the user first, and one administrator
// script deletes those it refused; only a profile NetworkManager lists as a Wi-Fi
// profile just before is deleted. With networksetup one administrator script
// removes each network and prints a status per name. A fresh listing then says which
// names are gone. Blocking; any thread but the main one.
namespace WiFiForget {

using AdminRun = std::function<Shell::AdminResult(const QString& script)>;

struct Result
{
    QString message; // "Forgot N network(s): …", or why nothing changed
    PrivWiFi wifi;   // the networks as listed afterwards
};

// The administrator script: one line per name (per profile's UUID), each followed by
// its status. It runs the system's own tool at its fixed path; every outside value
// is quoted; the script goes to /bin/sh as one argument.
QString networksetupScript(const QString& interface, const QStringList& names);
QString nmcliScript(const QStringList& uuids);

Result forget(const PrivWiFi& wifi, const QStringList& names, const PrivacyTools::Runner& run = PrivacyTools::runner(),
              const AdminRun& admin = Shell::runAdmin);

} // namespace WiFiForget

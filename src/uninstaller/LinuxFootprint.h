#pragma once

#include "uninstaller/AppInfo.h"
#include "uninstaller/Footprint.h"

#include <QList>
#include <QString>

#include <functional>

// The footprint an application leaves in the Linux places, beside the ~/Library
// folders: the entries of the XDG base folders named like its identifier or its name,
// the desktop entries that launch it (desktop integration's "appimagekit_…" ones
// among them) with the icons they use, and the autostart entries that run it.
// Nothing whose real path lies outside the home folder, and never a shared folder
// itself. An XDG entry matched by name alone where a Debian package owns a program or
// desktop entry of that name comes unticked: the name is no proof it is this
// application's. Items come in finding order, without sizes.
namespace LinuxFootprint {

// Whether a package owns a program or desktop entry called like that; any thread.
using PackagedName = std::function<bool(const QString& name)>;

QList<Footprint> find(const AppInfo& app, const PackagedName& packaged);

// The system's package database, read once on the first question.
PackagedName packageDatabase();

} // namespace LinuxFootprint

#pragma once

#include "privacy/PrivBrowserReport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <stop_token>

class Exclusions;

// The discovery of browser data: for every browser that is installed or has a
// data folder, its profiles, the existing files of each data kind and their sizes.
// Static and blocking; any thread.
namespace BrowserScan {

// The browser's profile folders: those under the catalogue's data folder, then
// those under its Linux data folders.
QStringList profiles(PrivBrowser browser);
QString profileName(const QString& profile, PrivBrowser browser);
// Where data of `kind` may be in one profile; need not exist.
QStringList paths(PrivDataKind kind, PrivBrowser browser, const QString& profile);
// The existing ones with their sizes, in input order; excluded paths left out.
QList<PrivFile> files(const QStringList& candidates, const Exclusions& exclusions);

// Firefox's profiles.ini in `root`: the profile folders it names that exist and
// lie inside the home folder (their links resolved), in file order.
QStringList firefoxProfiles(const QString& root);

QList<PrivBrowserReport> scan(const Exclusions& exclusions, std::stop_token stop = {});

} // namespace BrowserScan

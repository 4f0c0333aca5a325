#pragma once

#include "privacy/PrivExtension.h"

#include <QList>
#include <QString>

#include <optional>
#include <stop_token>

class Exclusions;

// The extensions of the Chromium-based browsers' profiles and Firefox's add-ons.
// Static and blocking; any thread.
namespace ExtensionScan {

// The display name for a manifest name that may be a message reference
// ("__MSG_key__"), looked up in the version folder's locale files.
QString resolveName(const QString& name, const QString& versionFolder, const std::optional<QString>& defaultLocale);

// Every extension, by browser title and then lower-cased name; excluded ones, and
// add-ons whose file is missing or lies outside their profile, left out.
QList<PrivExtension> scan(const Exclusions& exclusions, std::stop_token stop = {});

} // namespace ExtensionScan

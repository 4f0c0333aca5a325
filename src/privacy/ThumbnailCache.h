#pragma once

#include "privacy/PrivacyTools.h"

#include <QString>
#include <QStringList>

class Exclusions;

// The preview thumbnail cache: the text's Quick Look cache, reset by its tool
// where the system has it, and the desktop's thumbnail folder, whose contents are
// deleted directly. Blocking; any thread but the main one.
namespace ThumbnailCache {

// The Quick Look cache beside the temporary folder, as the text places it.
QString quickLookFolder();

// Bytes on disk of both caches.
qint64 size();

// What the confirmation says the reset will do: run the tool, or empty the
// thumbnail folder for good.
QString confirmation();

// The message of the reset: the tool's own result where it is there, otherwise
// the deletion's; a partial deletion names what could not be deleted.
QString reset(const Exclusions& exclusions, const PrivacyTools::Runner& run = PrivacyTools::runner());

} // namespace ThumbnailCache

#pragma once

#include "platform/AppImageFile.h"

#include <QString>

#include <optional>

// The payload of a type-1 AppImage (an ISO 9660 image), read through libappimage in a
// module of its own (AppImageType1Module.cpp), loaded the first time such an image is
// met and kept: start-up loads none of it. The module lists the entries from the start
// at every pass, so it cannot loop; the bounds are ours. Links are not followed:
// libappimage 1.0.4 gives their targets cut short or as stray bytes. Any thread.
namespace AppImageType1 {

struct Opened
{
    std::optional<AppImageFile::Payload> payload;
    QString error; // why the module could not be loaded, in one line; empty when it was
};

// The payload of the type-1 image at `path`, or why it cannot be read.
Opened open(const QString& path);

// Opens the module file at `path` for loading, only when no one but this user or
// root could have put it there or changed it: a regular file, not reached through
// a link, owned by this user or root, neither it nor its folder writable by group or
// others. A descriptor to load it through, or -1.
int openTrustedModule(const QString& path);

} // namespace AppImageType1

#pragma once

#include "platform/formats/AppImageFile.h"

#include <QString>

#include <optional>

// The payload of a type-1 AppImage (an ISO 9660 image), read through libappimage in a
// module of its own (AppImageType1Module.cpp), loaded the first time such an image is
// met and kept (TrustedModule): start-up loads none of it. The module lists the entries from the start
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

} // namespace AppImageType1

#include "privacy/PortalPermissions.h"

#include <QString>

#include <cstddef>
#include <cstdint>

// Any bytes, read as the output of `flatpak permissions`: the reader must give its
// grants, never crash, abort or read outside the buffer, and every grant it gives
// names a table, an object and an application.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const PortalPermissions::Grant& grant : PortalPermissions::parse(text).value_or(QList<PortalPermissions::Grant>())) {
        if (grant.table.isEmpty() || grant.object.isEmpty() || grant.app.isEmpty())
            __builtin_trap();
    }
    return 0;
}

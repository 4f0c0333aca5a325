#include "FuzzInput.h"

#include "platform/processes/XAuthority.h"

#include <cstdlib>

// An authority file: the cookie found, if any, is one of its entries, whole.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file = fuzzBytes(data, size);
    const std::optional<XAuthority::Cookie> cookie =
        XAuthority::find(file, XAuthority::familyLocal, QByteArrayLiteral("host"), QByteArrayLiteral("0"));
    if (cookie && (!file.contains(cookie->name) || !file.contains(cookie->data)))
        std::abort();
    return 0;
}

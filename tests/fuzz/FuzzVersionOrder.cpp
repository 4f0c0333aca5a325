#include "FuzzInput.h"

#include "updater/VersionOrder.h"

#include <cstdlib>

// Two version texts (the bytes cut at the first NUL): the order is the same read
// both ways round, and a text is the same as itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = fuzzParts(fuzzBytes(data, size), 2);
    const QString a = QString::fromUtf8(parts[0]);
    const QString b = QString::fromUtf8(parts[1]);
    const std::strong_ordering ab = compareVersions(a, b);
    const std::strong_ordering ba = compareVersions(b, a);
    if ((ab < 0) != (ba > 0) || (ab == 0) != (ba == 0) || compareVersions(a, a) != 0)
        std::abort();
    boundedVersionTokens(a);
    return 0;
}

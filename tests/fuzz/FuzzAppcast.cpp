#include "FuzzInput.h"

#include "updater/AppcastParser.h"

// Any bytes, read as an update feed: the reader gives items or nothing within its
// bounds (20,000 items, depth 64), and choosing among them stays within the version
// bounds, whatever the items say.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<QList<AppcastItem>> items = AppcastParser::parse(fuzzBytes(data, size));
    if (!items)
        return 0;
    const AppcastParser::Choice choice = AppcastParser::newestCompatible(*items, QStringLiteral("14.5.0"));
    if (choice.item) {
        AppcastParser::isNewer(*choice.item, QStringLiteral("1.0"), QStringLiteral("100"));
        AppcastParser::isNewer(*choice.item, QStringLiteral("1.0"), QString());
    }
    return 0;
}

#include "FuzzInput.h"

#include "removal/AdminHelper.h"

#include <cstdlib>

// Any bytes, as the request the administrator helper reads on its standard input
// before it acts as root: it is refused, or read into items that the same request
// written again gives back unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<AdminHelper::Request> request = AdminHelper::parseRequest(fuzzBytes(data, size));
    if (!request)
        return 0;
    const std::optional<AdminHelper::Request> again =
        AdminHelper::parseRequest(AdminHelper::request(request->session, request->items));
    if (!again || again->items.size() != request->items.size())
        std::abort();
    for (qsizetype i = 0; i < request->items.size(); ++i) {
        const AdminHelper::Item& item = request->items[i];
        const AdminHelper::Item& read = again->items[i];
        if (item.index != read.index || item.source != read.source || item.filesFolder != read.filesFolder
            || item.destinationName != read.destinationName)
            std::abort();
    }
    return 0;
}

#include "support/ShapedRuns.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<int> shaped{0};
} // namespace

int ShapedRuns::count()
{
    return shaped.load();
}

// Defined in the test program, this takes the place of HarfBuzz's own for Qt's
// text engine; it counts the call and hands it on. (The types are HarfBuzz's
// opaque handles and its hb_bool_t.)
extern "C" int hb_shape_full(void* font, void* buffer, const void* features, unsigned int featureCount,
                             const char* const* shapers)
{
    using Shape = int (*)(void*, void*, const void*, unsigned int, const char* const*);
    static const auto shape = reinterpret_cast<Shape>(dlsym(RTLD_NEXT, "hb_shape_full"));
    if (!shape)
        std::abort();
    ++shaped;
    return shape(font, buffer, features, featureCount, shapers);
}

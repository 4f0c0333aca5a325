// The one part of Brimstack that links libappimage, built as a module of its own and
// loaded by AppImageType1 only when a type-1 image is met: the library and what it
// brings along (libarchive, librsvg, cairo, boost …) then cost nothing at start-up.
// A plain C interface, so that nothing of libappimage's or of the standard library's
// types crosses it.

#include <appimage/core/AppImage.h>
#include <appimage/utils/logging.h>

#include <cstring>
#include <istream>
#include <mutex>
#include <string>

namespace {

// libappimage reports what it cannot read on standard error; here a damaged image is
// an expected input, shown by its file name.
void silenceLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { appimage::utils::setLoggerCallback([](const auto&, const auto&) {}); });
}

// A path inside the payload as libappimage names it ("./a/b", "/a/b" or "a/b"), as a
// plain relative path.
std::string payloadPath(std::string path)
{
    for (;;) {
        if (path.rfind("./", 0) == 0)
            path.erase(0, 2);
        else if (path.rfind('/', 0) == 0)
            path.erase(0, 1);
        else
            return path;
    }
}

} // namespace

extern "C" {

// Calls `entry` for each entry of the type-1 image at `image` with its relative path
// and whether it is a regular file. Returns 0 when every entry was given, -1 when the
// image cannot be read or holds more than `maxEntries` entries.
__attribute__((visibility("default"))) int brimstack_type1_list(const char* image, int maxEntries,
                                                                 void (*entry)(void*, const char*, int),
                                                                 void* context)
{
    silenceLibrary();
    try {
        const appimage::core::AppImage appImage(image);
        int seen = 0;
        for (auto item = appImage.files(); item != item.end(); ++item, ++seen) {
            if (seen == maxEntries)
                return -1;
            const bool regular = item.type() == appimage::core::PayloadEntryType::REGULAR;
            entry(context, payloadPath(item.path()).c_str(), regular ? 1 : 0);
        }
        return 0;
    } catch (...) {
        return -1;
    }
}

// Copies at most `capacity` bytes of the entry `path` (a relative path, as listed),
// looked for among the first `maxEntries` entries, into `buffer`. Returns the number
// of bytes copied, -1 when there is no such entry or it cannot be read.
__attribute__((visibility("default"))) long long brimstack_type1_read(const char* image, const char* path,
                                                                       int maxEntries, char* buffer,
                                                                       long long capacity)
{
    silenceLibrary();
    try {
        const appimage::core::AppImage appImage(image);
        int seen = 0;
        for (auto item = appImage.files(); item != item.end() && seen < maxEntries; ++item, ++seen) {
            if (payloadPath(item.path()) != path)
                continue;
            std::istream& in = item.read();
            in.read(buffer, std::streamsize(capacity));
            return static_cast<long long>(in.gcount());
        }
    } catch (...) {
    }
    return -1;
}

} // extern "C"

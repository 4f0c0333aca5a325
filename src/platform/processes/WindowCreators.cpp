/*
 * Tells, for each of a list of windows, the pid of the X client that created it, through the X
 * Resource extension reached by libxcb-res loaded at run time. res() loads the library once and
 * keeps the outcome; of() then checks the server's extension version, sends one client-ids
 * question per window, and reads the answers in the same order, turning each into a pid, 0 or -1.
 * Nothing is kept between calls but the loaded symbols.
 */
#include "platform/processes/WindowCreators.h"

#include "platform/libraries/SystemLibrary.h"

#include <xcb/res.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace WindowCreators {

namespace {

// xcb hands out replies in memory from malloc, so each one is freed with std::free when its
// pointer leaves scope, on every return path.
template<class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Windows past the first 4096 are not asked about, so the list returned is then shorter than the
// one given.
constexpr qsizetype maxWindows = 4096;
// Values in one client's answer: a pid and, at most, its other ids.
constexpr int maxValues = 16;

// libxcb-res's part of the extension.
struct Res
{
    // The extension's key, by which xcb_get_extension_data finds whether the server has it.
    xcb_extension_t* id = nullptr;
    decltype(&xcb_res_query_version) queryVersion = nullptr;
    decltype(&xcb_res_query_version_reply) versionReply = nullptr;
    decltype(&xcb_res_query_client_ids) queryClientIds = nullptr;
    decltype(&xcb_res_query_client_ids_reply) clientIdsReply = nullptr;
    decltype(&xcb_res_query_client_ids_ids_length) idsLength = nullptr;
    decltype(&xcb_res_query_client_ids_ids_iterator) ids = nullptr;
    decltype(&xcb_res_client_id_value_next) next = nullptr;
    decltype(&xcb_res_client_id_value_value) value = nullptr;
    decltype(&xcb_res_client_id_value_value_length) valueLength = nullptr;
    // True only when every symbol above resolved; res() hands out nothing otherwise.
    bool loaded = false;
};

// The && chain stops at the first symbol that does not resolve, leaving the later pointers null
// and loaded false.
Res load()
{
    SystemLibrary library(BRIMSTACK_LIBXCB_RES);
    Res res;
    res.loaded = library.resolve(res.id, "xcb_res_id") && library.resolve(res.queryVersion, "xcb_res_query_version")
                 && library.resolve(res.versionReply, "xcb_res_query_version_reply")
                 && library.resolve(res.queryClientIds, "xcb_res_query_client_ids")
                 && library.resolve(res.clientIdsReply, "xcb_res_query_client_ids_reply")
                 && library.resolve(res.idsLength, "xcb_res_query_client_ids_ids_length")
                 && library.resolve(res.ids, "xcb_res_query_client_ids_ids_iterator")
                 && library.resolve(res.next, "xcb_res_client_id_value_next")
                 && library.resolve(res.value, "xcb_res_client_id_value_value")
                 && library.resolve(res.valueLength, "xcb_res_client_id_value_value_length");
    return res;
}

// Null when libxcb-res cannot be used.
const Res* res()
{
    // A function-local static is initialised once, even with callers on several threads; a library
    // that failed to load is not tried again.
    static const Res loaded = load();
    return loaded.loaded ? &loaded : nullptr;
}

// noAnswer is kept apart from tellsNot: a server that did not answer may still have the extension,
// so its windows read as unknown rather than as a server without it.
enum class Version { tells, tellsNot, noAnswer };

// Whether the server has the extension, in a version that tells a client's process.
Version serverVersion(xcb_connection_t* connection, const Res& res)
{
    // Null when the connection has failed.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, res.id);
    if (!extension)
        return Version::noAnswer;
    if (!extension->present)
        return Version::tellsNot;
    // The client asks for 1.2, the version whose client-ids question carries a pid; the server
    // answers with its own version.
    const ReplyPtr<xcb_res_query_version_reply_t> version(
        res.versionReply(connection, res.queryVersion(connection, 1, 2), nullptr), &std::free);
    if (!version)
        return Version::noAnswer;
    // Example: 1.2 and 2.0 tell, 1.1 does not.
    const bool tells = version->server_major > 1 || (version->server_major == 1 && version->server_minor >= 2);
    return tells ? Version::tells : Version::tellsNot;
}

// The pid in one answer; 0 when it holds none.
int pidIn(const xcb_res_query_client_ids_reply_t* reply, const Res& res)
{
    xcb_res_client_id_value_iterator_t values = res.ids(reply);
    const int count = std::min(res.idsLength(reply), maxValues);
    // Bounded both by maxValues and by what the iterator has left, so a long answer is read no
    // further than 16 values.
    for (int i = 0; i < count && values.rem > 0; ++i, res.next(&values)) {
        // Only a value under the local-client-pid mask is a pid; one past INT32_MAX is clamped, so
        // it never turns negative as an int.
        if (values.data->spec.mask == XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID && res.valueLength(values.data) >= 1)
            return int(std::min<uint32_t>(res.value(values.data)[0], uint32_t(INT32_MAX)));
    }
    return 0;
}

} // namespace

std::optional<QList<int>> of(xcb_connection_t* connection, const QList<uint32_t>& windows)
{
    const Res* library = res();
    if (!library)
        return std::nullopt;
    const qsizetype count = std::min(windows.size(), maxWindows);
    switch (serverVersion(connection, *library)) {
    case Version::tellsNot:
        return std::nullopt;
    case Version::noAnswer:
        // One -1 per window, as if each answer were lost, and not nothing, which would say the
        // server has no such extension.
        return QList<int>(count, -1);
    case Version::tells:
        break;
    }
    // Every question is sent before the first answer is read.
    std::vector<xcb_res_query_client_ids_cookie_t> cookies;
    cookies.reserve(std::size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        const xcb_res_client_id_spec_t spec{windows[i], XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        // Each question names one window and asks only for its local client pid; not waiting for
        // each answer keeps the whole list to one round trip.
        cookies.push_back(library->queryClientIds(connection, 1, &spec));
    }
    QList<int> pids;
    pids.reserve(count);
    // Answers are read in the order the questions went out, so pids[i] is the answer for
    // windows[i].
    for (const xcb_res_query_client_ids_cookie_t& cookie : cookies) {
        const ReplyPtr<xcb_res_query_client_ids_reply_t> reply(library->clientIdsReply(connection, cookie, nullptr),
                                                                &std::free);
        // A null reply (an error, or a broken connection) becomes -1; a reply holding no pid
        // becomes 0.
        pids.append(reply ? pidIn(reply.get(), *library) : -1);
    }
    return pids;
}

} // namespace WindowCreators

#pragma once

#include "platform/libraries/FeedDownload.h"

#include <QUrl>

#include <cstddef>
#include <functional>

// Qt Network, and what it brings along (Kerberos, libproxy, libresolv …), is used only by
// the update check: it lives in a module of its own, libbrimstack_network.so
// (NetworkModuleCode.cpp), loaded through TrustedModule the first time a feed is
// downloaded, never at start-up.
namespace NetworkModule {

inline constexpr int kInterfaceVersion = 2;

// What the module offers. Both sides are built together; a module of another build
// (another kInterfaceVersion) is not used.
struct Functions
{
    // A feed downloader bound to the calling thread, which must run an event loop.
    void* (*makeDownloader)();
    // Ends the downloader's downloads without calling anyone back. Its own thread.
    void (*freeDownloader)(void* downloader);
    // One HTTP GET of a feed: no cache, no cookies, no credentials, redirects only to
    // an equally safe or safer scheme, the body as sent, the user agent
    // "Brimstack/1.0 Sparkle/2". `done` is called once, later, from the event loop of
    // the downloader's thread.
    void (*download)(void* downloader, const QUrl& url, const FeedLimits& limits,
                     std::function<void(const FetchResult&)> done);
};

// The module's functions, loaded on the first call and kept; null when it cannot be
// loaded (the reason is logged once). Any thread.
const Functions* functions();

// What a check tells when the module could not be loaded.
QString unavailableMessage();

// The sizes of what crosses between the program and the module: a module left from a
// build where any of them differed is not used, even under the same version.
inline constexpr std::size_t kLayout[] = {sizeof(Functions), sizeof(FeedLimits), sizeof(FetchResult), sizeof(QUrl)};

} // namespace NetworkModule

// The module's one entry point: its functions when it was built for `interfaceVersion`
// with the same `layout` (NetworkModule::kLayout, `count` sizes).
extern "C" const NetworkModule::Functions* brimstack_network_functions(int interfaceVersion, const std::size_t* layout,
                                                                        std::size_t count);

#pragma once

#include "platform/libraries/FeedDownload.h"
#include "platform/libraries/NetworkModule.h"

#include <QUrl>

#include <functional>

// Feed downloads through the network module, bound to the thread that makes the
// downloader (which must run an event loop). Ending it ends its downloads without
// calling anyone back.
class FeedDownloader
{
public:
    explicit FeedDownloader(const NetworkModule::Functions& module);
    ~FeedDownloader();
    FeedDownloader(const FeedDownloader&) = delete;
    FeedDownloader& operator=(const FeedDownloader&) = delete;

    // One HTTP GET of a feed (NetworkModule::Functions::download tells how). `done` is
    // called once, later, from the event loop of this downloader's thread.
    void fetch(const QUrl& url, const FeedLimits& limits, std::function<void(const FetchResult&)> done);

private:
    const NetworkModule::Functions& m_module;
    void* m_downloader;
};

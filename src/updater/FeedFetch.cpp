/*
 * Owns one downloader handle from the network module: the constructor makes it, the destructor
 * frees it, and fetch forwards each download to the module. The module is held by reference, so it
 * must outlive this object.
 */
#include "updater/FeedFetch.h"

FeedDownloader::FeedDownloader(const NetworkModule::Functions& module)
    : m_module(module)
    , m_downloader(module.makeDownloader())
{
}

FeedDownloader::~FeedDownloader()
{
    m_module.freeDownloader(m_downloader);
}

void FeedDownloader::fetch(const QUrl& url, const FeedLimits& limits, std::function<void(const FetchResult&)> done)
{
    m_module.download(m_downloader, url, limits, std::move(done));
}

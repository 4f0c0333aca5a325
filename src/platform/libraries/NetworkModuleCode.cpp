// The one part of Brimstack that links Qt Network, built as a module of its own and
// loaded by NetworkModule the first time the update check needs it: the library and
// what it brings along (Kerberos, libproxy, libresolv …) then cost nothing at start-up.
// Built together with the core, so the table it hands over may carry Qt's types.

#include "platform/libraries/NetworkModule.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// Qt keeps what arrives in the reply's buffer until it is read: without a bound, an
// endless body (chunked, without a length, compressed) outruns the cap check by
// gigabytes. With one, no more is taken from the connection until this much is read.
constexpr qint64 kReadBuffer = 64 * 1024;

QNetworkRequest feedRequest(const QUrl& url, const FeedLimits& limits)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(limits.idleTimeout.count()));
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Brimstack/1.0 Sparkle/2"));
    // Bodies as sent, never decompressed: Qt inflates a compressed body in full before
    // anyone reads it, so a small compressed stream could stand for gigabytes (and Qt
    // stalls on the one it refuses). A feed is text well under the cap either way.
    request.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

bool isRedirectFailure(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::InsecureRedirectError || error == QNetworkReply::TooManyRedirectsError;
}

// One attempt in flight: gathers the body under its cap and ends the attempt at
// its overall time limit. Deletes itself when done.
class Download : public QObject
{
public:
    // Lives as long as `network` at most: a manager that goes away ends its downloads
    // without calling anyone back.
    Download(QNetworkAccessManager& network, const QUrl& url, const FeedLimits& limits,
             std::function<void(const FetchResult&)> done)
        : QObject(&network)
        , m_reply(network.get(feedRequest(url, limits)))
        , m_maxBody(limits.maxBody)
        , m_done(std::move(done))
    {
        m_reply->setReadBufferSize(kReadBuffer);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &Download::checkDeclaredLength);
        connect(m_reply, &QNetworkReply::readyRead, this, &Download::gather);
        connect(m_reply, &QNetworkReply::finished, this, &Download::finish);
        m_limit.setSingleShot(true);
        connect(&m_limit, &QTimer::timeout, this, [this] { abandon(FetchResult::Kind::timedOut); });
        m_limit.start(limits.attemptTimeout);
    }

private:
    void checkDeclaredLength()
    {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_maxBody)
            abandon(FetchResult::Kind::tooLarge);
    }

    void gather()
    {
        m_body += m_reply->readAll();
        if (isOverCap())
            abandon(FetchResult::Kind::tooLarge);
    }

    bool isOverCap() const { return m_body.size() > m_maxBody; }

    void abandon(FetchResult::Kind why)
    {
        if (m_abandoned)
            return;
        m_abandoned = why;
        m_reply->abort(); // finishes the reply at once
    }

    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        m_limit.stop();
        // A reply the transfer time-out aborted is closed: nothing is left to read.
        if (!m_abandoned && m_reply->isOpen()) {
            m_body += m_reply->readAll();
            if (isOverCap())
                m_abandoned = FetchResult::Kind::tooLarge;
        }
        const FetchResult result = resultOf();
        m_reply->deleteLater();
        deleteLater();
        m_done(result);
    }

    FetchResult resultOf()
    {
        if (m_abandoned)
            return {*m_abandoned, {}, 0, QNetworkReply::NoError};
        const QNetworkReply::NetworkError error = m_reply->error();
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (error == QNetworkReply::TimeoutError || error == QNetworkReply::OperationCanceledError)
            return {FetchResult::Kind::timedOut, {}, 0, error};
        if (status.isValid() && !isRedirectFailure(error)) {
            const int code = status.toInt();
            if (code < 200 || code > 299)
                return {FetchResult::Kind::httpError, {}, code, error};
        }
        if (error != QNetworkReply::NoError)
            return {FetchResult::Kind::transport, {}, 0, error};
        return {FetchResult::Kind::body, std::move(m_body), status.toInt(), error};
    }

    QNetworkReply* m_reply;
    const qint64 m_maxBody;
    std::function<void(const FetchResult&)> m_done;
    QTimer m_limit;
    QByteArray m_body;
    std::optional<FetchResult::Kind> m_abandoned;
    bool m_finished = false;
};

void* makeDownloader()
{
    return new QNetworkAccessManager;
}

void freeDownloader(void* downloader)
{
    delete static_cast<QNetworkAccessManager*>(downloader);
}

void download(void* downloader, const QUrl& url, const FeedLimits& limits, std::function<void(const FetchResult&)> done)
{
    new Download(*static_cast<QNetworkAccessManager*>(downloader), url, limits, std::move(done));
}

const NetworkModule::Functions kFunctions{makeDownloader, freeDownloader, download};

} // namespace

extern "C" __attribute__((visibility("default"))) const NetworkModule::Functions*
brimstack_network_functions(int interfaceVersion, const std::size_t* layout, std::size_t count)
{
    const bool sameBuild = interfaceVersion == NetworkModule::kInterfaceVersion
                           && count == std::size(NetworkModule::kLayout)
                           && std::equal(layout, layout + count, std::begin(NetworkModule::kLayout));
    return sameBuild ? &kFunctions : nullptr;
}

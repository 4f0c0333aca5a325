#pragma once

#include <QByteArray>
#include <QNetworkReply> // its error codes only: nothing of Qt Network is linked here

#include <chrono>

// The limits of one feed download.
struct FeedLimits
{
    std::chrono::milliseconds idleTimeout{15'000};    // no byte for this long ends it
    std::chrono::milliseconds attemptTimeout{15'000}; // nor may the whole attempt take longer
    qint64 maxBody = 8 * 1024 * 1024;                 // a larger body is abandoned
};

// What one download attempt gave.
struct FetchResult
{
    enum class Kind {
        body,      // 2xx: the body
        httpError, // an answer outside 2xx: `httpStatus`
        transport, // no answer: `error`
        timedOut,  // no answer in time
        tooLarge,  // an answer, abandoned past FeedLimits::maxBody
    };
    Kind kind = Kind::transport;
    QByteArray body;
    int httpStatus = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

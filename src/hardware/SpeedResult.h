#pragma once

#include <QString>

#include <optional>

// One successful internet speed test, as the network-quality tool reports it.
struct SpeedResult
{
    enum class Rating { unknown, low, medium, high };

    double download = 0; // bits per second
    double upload = 0;   // bits per second; 0 when none was reported
    std::optional<double> rpm;     // responsiveness
    std::optional<double> baseRTT; // idle latency, ms
    std::optional<QString> interface;

    // From the responsiveness: below 200 low, below 1000 medium, else high.
    Rating rating() const;
    // "Unknown", "Low", "Medium" or "High".
    static QString label(Rating rating);
};

// Why a speed test gave no result, in words shown to the user unchanged.
struct SpeedError
{
    QString message;
};

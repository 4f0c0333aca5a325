#pragma once

#include <QtGlobal>

#include <optional>

// One reading of the internal battery. Capacities in mAh.
struct BatteryInfo
{
    qint64 designCapacity = 0;                   // 0 when not reported
    std::optional<qint64> fullChargeCapacity;    // what it holds when full today; absent when unusable
    qint64 cycleCount = 0;                       // 0 when not reported
    qint64 cycleLimit = 1000;                    // rated cycles, never below 1
    std::optional<int> chargePercent;            // 0…100; absent when the figures were unusable
    bool isCharging = false;
    bool pluggedIn = false;
    bool fullyCharged = false;
    std::optional<double> temperatureC;
    std::optional<double> voltage;               // volts
    std::optional<qint64> adapterWatts;
    std::optional<qint64> minutesRemaining;      // 1…65534

    // Full charge over design capacity (not capped); absent without a design
    // capacity of at least 1 or without a full charge capacity.
    std::optional<double> health() const;
    // Used cycles as a share of the limit (a limit below 2 counts as 1).
    double cycleFraction() const;
    // True when the health is known and below 0.8.
    bool serviceRecommended() const;
};

/*
 * Derives the health, cycle share and service flag from the stored battery figures.
 */
#include "hardware/BatteryInfo.h"

std::optional<double> BatteryInfo::health() const
{
    if (designCapacity < 1 || !fullChargeCapacity)
        return std::nullopt;
    return double(*fullChargeCapacity) / double(designCapacity);
}

double BatteryInfo::cycleFraction() const
{
    // E.g. 500 cycles of 1000 gives 0.5; a limit of 0 or 1 divides by 1.
    return double(cycleCount) / double(cycleLimit < 2 ? 1 : cycleLimit);
}

bool BatteryInfo::serviceRecommended() const
{
    const std::optional<double> h = health();
    return h && *h < 0.8;
}

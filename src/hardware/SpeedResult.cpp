/*
 * Grades a result's responsiveness against two thresholds and names each grade for display.
 */
#include "hardware/SpeedResult.h"

SpeedResult::Rating SpeedResult::rating() const
{
    if (!rpm)
        return Rating::unknown;
    // Each boundary belongs to the grade above it: 199 is low, 200 and 999 are medium, and 1000 is
    // high.
    if (*rpm < 200)
        return Rating::low;
    if (*rpm < 1000)
        return Rating::medium;
    return Rating::high;
}

QString SpeedResult::label(Rating rating)
{
    switch (rating) {
    case Rating::low:
        return QStringLiteral("Low");
    case Rating::medium:
        return QStringLiteral("Medium");
    case Rating::high:
        return QStringLiteral("High");
    case Rating::unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

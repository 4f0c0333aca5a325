/*
 * Derives two display values from a StorageHealth: one SMART verdict from both SMART texts, and
 * the used share of the volume.
 */
#include "hardware/StorageHealth.h"

#include <algorithm>

QString StorageHealth::overallSmart() const
{
    // Both texts are lowercased, so "FAILING" matches as well. A failure in either text outranks a
    // verification in the other.
    const QString a = smart.toLower();
    const QString b = nvmeSmart.value_or(QString()).toLower();
    const auto either = [&](const QString& word) { return a.contains(word) || b.contains(word); };
    if (either(QStringLiteral("fail")))
        return QStringLiteral("Failing");
    if (either(QStringLiteral("verified")))
        return QStringLiteral("Verified");
    return QStringLiteral("Not supported");
}

double StorageHealth::usedFraction() const
{
    if (total < 1)
        return 0;
    return std::clamp((double(total) - double(free)) / double(total), 0.0, 1.0);
}

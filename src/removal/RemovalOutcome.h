#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// The result of a confirmed plan. URLs come back exactly as the plan gave them.
struct RemovalOutcome
{
    QSet<QUrl> removed;
    qint64 freed = 0;    // sum of the plan sizes of the removed items
    QList<QUrl> failed;
    QList<QUrl> skipped; // held by protection or the exclusions at removal time
    std::optional<QString> errorMessage;

    friend bool operator==(const RemovalOutcome&, const RemovalOutcome&) = default;
};

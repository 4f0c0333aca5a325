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
    // The plan sizes of the removed items, less what no removal freed: an item this
    // application had moved to a Trash itself (counted then), one name of a hard-linked file.
    qint64 freed = 0;
    qsizetype trashed = 0; // removed items moved to a Trash
    qsizetype deleted = 0; // removed items deleted for good
    QList<QUrl> failed;
    QList<QUrl> skipped; // held by protection or the exclusions at removal time
    std::optional<QString> errorMessage;

    friend bool operator==(const RemovalOutcome&, const RemovalOutcome&) = default;
};

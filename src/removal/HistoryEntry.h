#pragma once

#include "removal/PlanItem.h"
#include "removal/TrashedIdentity.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// One removed item, as kept in the history and in history.json.
struct HistoryEntry
{
    QUuid id = QUuid::createUuid();
    QDateTime date;
    QString module;
    QString originalPath;
    std::optional<QString> trashedPath; // none when deleted for good
    qint64 size = 0;
    bool restored = false;
    // The item that went to the Trash, so that restore never moves another one
    // that took its name later. Kept under extra keys of the file.
    std::optional<TrashedIdentity> trashedItem;

    // Not restored yet, still in the Trash as the same item, and its former place
    // free. Asks the file system each time.
    bool canRestore() const;

    // The item at trashedPath is the one this entry moved there.
    bool trashedItemMatches() const;

    // The entry for an item removed just now; `trashedPath` empty when it was deleted.
    static HistoryEntry ofRemoval(const PlanItem& item, const QString& module, const QString& trashedPath);

    QJsonObject toJson() const;
    // Nothing when a required key is missing or holds a value of the wrong type.
    static std::optional<HistoryEntry> fromJson(const QJsonValue& value);
};

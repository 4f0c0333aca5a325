#pragma once

#include "removal/HistoryEntry.h"

#include <QList>
#include <QString>

#include <optional>

// The removal history and its file. An unreadable file is never overwritten: it
// is moved aside before the next save, and nothing is saved while that fails.
class RemovalHistory
{
public:
    static constexpr qsizetype maxEntries = 5000;

    explicit RemovalHistory(QString filePath);

    const QList<HistoryEntry>& entries() const { return m_entries; }

    // Reads the file; a missing or unreadable one leaves the history empty.
    void load();

    // Puts the entries of one confirmation in front, in their order, keeps the
    // newest maxEntries and saves. False when there was nothing to record.
    bool record(const QList<HistoryEntry>& entries);

    // Moves the item back from the Trash; nothing on success, else the message.
    std::optional<QString> restore(const HistoryEntry& entry);

    void clear();

private:
    void save();

    QString m_filePath;
    QList<HistoryEntry> m_entries;
    bool m_fileUnreadable = false;
};

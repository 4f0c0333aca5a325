#pragma once

#include "platform/files/AppendLog.h"
#include "platform/files/Trash.h"
#include "removal/HistoryEntry.h"

#include <QList>
#include <QString>

// The removals of the pass under way, beside history.json, one line each, so that a
// pass cut short (a crash, a kill, the power gone) loses at most its item in
// progress: the Trash name reserved for an item is written before the item moves,
// its entry once it is gone, before the next one is touched. The lines are handed
// to the system as they are written and flushed to the device once, at the end of
// the pass; the history folds them in on its next load (RemovalHistory::foldJournal).
class HistoryJournal
{
public:
    // The journal of the history file at `historyPath`.
    static QString pathFor(const QString& historyPath);

    // Opens the journal to append, making its folder when missing. A journal that
    // cannot be opened writes nothing: the pass records its entries at its end.
    explicit HistoryJournal(const QString& path);

    void noteReservation(const Trash::Reservation& reservation);
    void append(const HistoryEntry& entry);
    // Flushes what was written to the device.
    void flush();

    struct Read
    {
        QList<HistoryEntry> entries;                // in the order they were written
        QList<Trash::Reservation> reservations;     // the same
        bool unreadable = false;                    // kept as it is, to fold later
        bool isEmpty() const { return entries.isEmpty() && reservations.isEmpty(); }
    };
    // What a journal holds; a last line cut short is left out.
    static Read read(const QString& path);
    // Reads the journal's text (what `read` reads from the file).
    static Read parse(const QByteArray& text);
    // Empties the journal, once what it held is in the history.
    static void empty(const QString& path);

private:
    AppendLog m_log;
};

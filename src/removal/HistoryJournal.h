#pragma once

#include "platform/files/AppendLog.h"
#include "platform/files/Trash.h"
#include "removal/HistoryEntry.h"

#include <QList>
#include <QString>

#include <functional>

// The removals of the pass under way, beside history.json, one line each, so that a
// pass cut short (a crash, a kill, the power gone) loses at most its item in
// progress: each Trash name tried for an item is written before its info file is
// linked, the item's entry once it is gone, before the next one is touched, and a
// last line once the pass's bytes were added to the total freed. The lines are
// handed to the system as they are written and flushed to the device at the end of
// the pass; the history folds them in (RemovalHistory::foldJournal), and the journal
// is emptied only once history.json holds all it held.
class HistoryJournal
{
public:
    // The journal of the history file at `historyPath`.
    static QString pathFor(const QString& historyPath);

    // Opens the journal to append, making its folder when missing. A journal that
    // cannot be opened writes nothing: the pass records its entries at its end.
    explicit HistoryJournal(const QString& path);

    // Names the info file about to be linked for the item at `originalPath`.
    void noteReservation(const Trash::Reservation& reservation, const QString& originalPath);
    void append(const HistoryEntry& entry);
    // The entries written so far were counted in the total freed.
    void noteCounted();
    // Flushes what was written to the device.
    void flush();

    struct Reserved
    {
        Trash::Reservation reservation;
        QString originalPath; // the item it was reserved for
    };
    struct Read
    {
        QList<HistoryEntry> entries;  // in the order they were written
        QList<Reserved> reservations; // the same
        // How many of `entries` come before the last line saying they were counted
        // in the total freed; -1 when there is no such line.
        qsizetype counted = -1;
        bool unreadable = false; // kept as it is, to fold later
        bool isEmpty() const { return entries.isEmpty() && reservations.isEmpty(); }
    };
    // What a journal holds; a last line cut short is left out. One over the read
    // bound is unreadable: fold it with forEachPiece.
    static Read read(const QString& path);
    // Reads the journal's text (what `read` reads from the file).
    static Read parse(const QByteArray& text);
    // Hands the journal to `take` in pieces of whole lines of at most `pieceBytes`
    // each (within the read bound), in order, however large it grew; false when it
    // could not be read (then `take` may have had some pieces).
    static bool forEachPiece(const QString& path, qint64 pieceBytes, const std::function<void(const Read&)>& take);
    // Empties the journal, once what it held is in the history.
    static void empty(const QString& path);

private:
    AppendLog m_log;
};

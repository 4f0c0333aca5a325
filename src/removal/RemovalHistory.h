#pragma once

#include "removal/HistoryEntry.h"
#include "removal/HistoryFile.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

// The removal history and its file, which other writers (another Brimstack, a
// helper) may change too. Every change is written as a read-merge-write under an
// exclusive lock on a lock file beside it: the file is read again, this history's
// new entries and restored flags are merged in by id (restored wins), newest first,
// at most maxEntries, and the result is saved atomically. An unreadable file is
// never overwritten: it is moved aside before the next save, and nothing is saved
// while that fails. The file may be read on another thread (HistoryFile::load) and
// handed over with adopt(); the object itself is used on one thread. A journal
// beside the file holds the removals of a pass under way; every load folds in what
// one cut short left there.
class RemovalHistory
{
public:
    static constexpr qsizetype maxEntries = 5000;

    explicit RemovalHistory(QString filePath);

    const QString& filePath() const { return m_filePath; }

    // What the file held at the last read or save, with what could not be saved yet.
    // The file is read when first asked for, unless it was read already (isLoaded()):
    // a full history takes longer to read than the rest of the app's start.
    const QList<HistoryEntry>& entries() const;
    bool isLoaded() const { return m_loaded; }
    // Takes what a read of the file elsewhere found, unless the history was read or
    // saved meanwhile (which read the file later); whether it was taken.
    bool adopt(HistoryFile::Loaded loaded);

    // Why the file could not be read, in one line; nothing when it could.
    const std::optional<QString>& readError() const { return m_readError; }

    // Why the last save failed (the entries it could not record stay to be saved by
    // the next one); nothing once a save succeeded.
    const std::optional<QString>& saveError() const { return m_saveError; }

    // Reads the file again; a missing or unreadable one leaves the history empty.
    void load();

    // From now on the history only reads: it folds no journal and writes nothing
    // (a process that does not hold the single-instance lock); `reason` says why to
    // whoever asks it to change.
    void refuseChanges(const QString& reason) { m_refusal = reason; }
    const std::optional<QString>& refusal() const { return m_refusal; }

    // Puts the entries of one confirmation in front, in their order, and saves.
    // False when there was nothing to record.
    bool record(const QList<HistoryEntry>& entries);

    // Moves the item back from the Trash; nothing on success, else the message.
    std::optional<QString> restore(const HistoryEntry& entry);

    // Removes exactly the entries shown now, from the file too; entries another
    // writer added meanwhile stay.
    void clear();

    // Folds the journal once a pass has ended: it is emptied only when all it held is
    // in the file; when that could not be saved, it keeps it for the next fold.
    void settleJournal();

    // What folding a journal did.
    struct Folded
    {
        bool complete = true;              // the journal held nothing, or is emptied now
        std::optional<QString> saveError;  // why history.json could not take it in
        std::optional<QString> setAsideAs; // the name an unreadable history.json was kept under
        qsizetype added = 0;               // entries new to the file
        qint64 recoveredBytes = 0;         // of those a pass cut short never counted as freed
    };
    // Folds the journal beside the file at `filePath` (HistoryJournal) into it: its
    // entries not there yet are added by id, in the order they were removed, the info
    // files reserved for items that never moved are removed, and only then is it
    // emptied. An unreadable file is kept aside and the journal's entries become the
    // new history. A journal of any size is read in pieces of `pieceBytes`. Nothing is
    // emptied when the file cannot be saved. Takes the lock; any thread. Only the
    // process that holds the single-instance lock folds.
    // `inFile`, when given, is what the file is known to hold.
    static Folded foldJournal(const QString& filePath, qint64 pieceBytes = kJournalPiece,
                              const QList<HistoryEntry>* inFile = nullptr);
    static constexpr qint64 kJournalPiece = 16'000'000;

    // Takes the errors and the recovered bytes of a fold run elsewhere.
    void noteFold(const Folded& folded) const;
    // The bytes of removals recovered from a journal since last asked, to be counted
    // in the total freed.
    qint64 takeRecoveredBytes();

private:
    void apply(HistoryFile::Loaded loaded) const;
    QString lockPath() const;
    // The entries on disk, under the lock; nothing when the file is unreadable and
    // could not be moved aside.
    std::optional<QList<HistoryEntry>> readUnderLock();
    // Merges what is not saved yet into the file, under the lock.
    void commit();
    void save(const QList<HistoryEntry>& merged);

    QString m_filePath;
    mutable QList<HistoryEntry> m_entries;
    mutable bool m_loaded = false;
    QList<HistoryEntry> m_unsaved; // recorded here, not yet in the file; newest first
    QSet<QUuid> m_restored;        // restored here, maybe not yet in the file
    mutable std::optional<QString> m_saveError;
    mutable std::optional<QString> m_readError;
    mutable qint64 m_recoveredBytes = 0;
    std::optional<QString> m_refusal;
};

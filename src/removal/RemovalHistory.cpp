/*
 * Keeps the removal history in memory and in its file, and folds the journal of a cut-short pass
 * into that file. Reads are lazy: entries() folds any journal first, then loads the file, and
 * noteFold() turns what the fold did into read and save errors and recovered bytes. record() and
 * restore() change only m_unsaved and m_restored, and commit() merges those into a fresh read of
 * the file under the lock. A failed save keeps them, so the next commit retries them. clear() uses
 * the same lock but drops the shown ids instead of merging.
 */
#include "removal/RemovalHistory.h"

#include "platform/files/FS.h"
#include "platform/files/FileLock.h"
#include "platform/files/FileStatus.h"
#include "platform/files/Trash.h"
#include "removal/HistoryFile.h"
#include "removal/HistoryJournal.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <cstring>

namespace {

const QString kNothingToRestore = QStringLiteral("Nothing to restore.");

// `error` is an errno value, so the message carries the system's text for it after the item's own
// name.
QString restoreFailure(const QString& originalPath, int error)
{
    return QStringLiteral("Couldn't put back “%1”: %2.")
        .arg(QFileInfo(originalPath).fileName(), QString::fromLocal8Bit(std::strerror(error)));
}

QSet<QUuid> idsOf(const QList<HistoryEntry>& entries)
{
    QSet<QUuid> ids;
    for (const HistoryEntry& entry : entries)
        ids.insert(entry.id);
    return ids;
}

// Two newest-first lists merged newest first, each keeping its own order (the
// entries of one confirmation stay in removal order); ties go to `newer`.
QList<HistoryEntry> mergedNewestFirst(const QList<HistoryEntry>& newer, const QList<HistoryEntry>& older)
{
    QList<HistoryEntry> merged;
    merged.reserve(newer.size() + older.size());
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < newer.size() || j < older.size()) {
        // Once `older` is used up only `newer` remains, so the index check keeps `newer[i]` in
        // range.
        const bool takeNewer = j == older.size() || (i < newer.size() && newer[i].date >= older[j].date);
        merged.append(takeNewer ? newer[i++] : older[j++]);
    }
    return merged;
}

QString lockPathOf(const QString& filePath)
{
    return filePath + QStringLiteral(".lock");
}

QString notSaved(const QString& reason)
{
    return QStringLiteral("History couldn't be saved: %1.").arg(reason);
}

// The file could not be read, and could not be moved aside for the next save.
QString notKeptAside()
{
    return notSaved(QStringLiteral("history.json can't be read and couldn't be kept aside"));
}

// The info files a journal names for items that never reached the Trash. One whose
// item was recorded is left: the item went, and the name may be another's now.
void removeUnusedReservations(const QList<HistoryJournal::Reserved>& reservations, const QSet<QString>& moved)
{
    for (const HistoryJournal::Reserved& reserved : reservations) {
        if (!moved.contains(reserved.reservation.trashedPath))
            Trash::releaseUnused(reserved.reservation, reserved.originalPath);
    }
}

// What a journal adds to the history, gathered piece by piece.
struct Gathered
{
    QSet<QUuid> known;                      // ids on disk, and those taken already
    QList<HistoryEntry> added;              // in the order removed, at most maxEntries
    QList<HistoryJournal::Reserved> reservations;
    QSet<QString> moved;                    // trashed paths of every entry
    qint64 uncountedBytes = 0;              // of added entries not yet in the total freed

    // Only bytes after the piece's `counted` mark stay in the tally, and reaching the mark
    // discards everything gathered before, even from earlier pieces. With sizes 10, 20, 30 and
    // counted = 1, the tally is 20 + 30 = 50; with counted = 3 it ends at 0.
    void take(const HistoryJournal::Read& piece)
    {
        for (qsizetype i = 0; i < piece.entries.size(); ++i) {
            if (i == piece.counted)
                uncountedBytes = 0;
            takeEntry(piece.entries[i]);
        }
        if (piece.counted == piece.entries.size())
            uncountedBytes = 0;
        reservations += piece.reservations;
    }

    void takeEntry(const HistoryEntry& entry)
    {
        // The moved path is noted before the duplicate check, because a known entry's reservation
        // must still not be released.
        if (entry.trashedPath)
            moved.insert(*entry.trashedPath);
        if (known.contains(entry.id))
            return;
        known.insert(entry.id);
        uncountedBytes += entry.size;
        // Past maxEntries the ids and bytes are still taken, but the entry is not listed, since
        // the saved history is cut to maxEntries anyway.
        if (added.size() < RemovalHistory::maxEntries)
            added.append(entry);
    }
};

} // namespace

RemovalHistory::Folded RemovalHistory::foldJournal(const QString& filePath, qint64 pieceBytes,
                                                   const QList<HistoryEntry>* inFile)
{
    const QString journalPath = HistoryJournal::pathFor(filePath);
    const std::optional<FileStatus> journalStatus = FileStatus::of(journalPath);
    // An absent or empty journal means there is nothing to fold. It returns before the lock is
    // taken, and the default result counts as complete.
    if (!journalStatus || journalStatus->size == 0)
        return {};
    const FileLock lock(lockPathOf(filePath));
    // What the file holds is known already (it was just saved): a journal it holds
    // all of is emptied without reading the file again.
    if (inFile) {
        Gathered gathered;
        gathered.known = idsOf(*inFile);
        const auto take = [&](const HistoryJournal::Read& piece) { gathered.take(piece); };
        // The fast path only holds when every journal entry is already in `inFile`. Otherwise, or
        // when a piece can't be read, the file is loaded and the fold runs in full.
        if (HistoryJournal::forEachPiece(journalPath, pieceBytes, take) && gathered.added.isEmpty()) {
            removeUnusedReservations(gathered.reservations, gathered.moved);
            HistoryJournal::empty(journalPath);
            return {};
        }
    }
    Folded folded;
    HistoryFile::Loaded disk = HistoryFile::load(filePath);
    if (disk.unreadable) {
        // The journal's entries become the new history; the old file is kept aside.
        const std::optional<QString> aside = HistoryFile::moveAside(filePath);
        // If the file can't be moved aside it must not be overwritten, so the journal is left
        // untouched for a later fold.
        if (!aside)
            return {false, notKeptAside(), {}, 0};
        folded.setAsideAs = QFileInfo(*aside).fileName();
        disk = {};
    }
    Gathered gathered;
    gathered.known = idsOf(disk.entries);
    if (!HistoryJournal::forEachPiece(journalPath, pieceBytes, [&](const HistoryJournal::Read& piece) { gathered.take(piece); }))
        return {false, {}, folded.setAsideAs, 0};
    // A file that was set aside needs a new one written, even when the journal added nothing new.
    if (!gathered.added.isEmpty() || folded.setAsideAs) {
        QList<HistoryEntry> merged = mergedNewestFirst(gathered.added, disk.entries);
        if (merged.size() > maxEntries)
            merged.resize(maxEntries);
        if (const WholeFile::Saved saved = HistoryFile::save(filePath, merged); !saved)
            return {false, notSaved(saved.reason()), folded.setAsideAs, 0};
    }
    // Reservations are released and the journal emptied only after the merged history is safely on
    // disk.
    removeUnusedReservations(gathered.reservations, gathered.moved);
    HistoryJournal::empty(journalPath);
    folded.added = gathered.added.size();
    folded.recoveredBytes = gathered.uncountedBytes;
    return folded;
}

void RemovalHistory::settleJournal()
{
    if (m_refusal)
        return;
    // m_entries stands for the file only when nothing is waiting to be saved and the last save did
    // not fail. Only then can the fold skip reading the file.
    const bool saved = m_loaded && m_unsaved.isEmpty() && !m_saveError;
    const Folded folded = foldJournal(m_filePath, kJournalPiece, saved ? &m_entries : nullptr);
    // The history is reloaded only when the fold changed the file.
    if (folded.added > 0 || folded.setAsideAs)
        apply(HistoryFile::load(m_filePath));
    noteFold(folded);
}

void RemovalHistory::noteFold(const Folded& folded) const
{
    if (folded.setAsideAs)
        m_readError = QStringLiteral("The history could not be read and was kept as %1.").arg(*folded.setAsideAs);
    if (folded.saveError)
        m_saveError = folded.saveError;
    // Bytes add up across folds until takeRecoveredBytes() collects them.
    m_recoveredBytes += folded.recoveredBytes;
}

qint64 RemovalHistory::takeRecoveredBytes()
{
    return std::exchange(m_recoveredBytes, 0);
}

RemovalHistory::RemovalHistory(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QString RemovalHistory::lockPath() const
{
    return lockPathOf(m_filePath);
}

void RemovalHistory::load()
{
    // Clearing the flag makes entries() fold and read again.
    m_loaded = false;
    entries();
}

const QList<HistoryEntry>& RemovalHistory::entries() const
{
    if (!m_loaded) {
        // The journal is folded before the load, so that entries a cut-short pass left behind
        // appear in the history.
        const Folded folded = m_refusal ? Folded{} : foldJournal(m_filePath);
        apply(HistoryFile::load(m_filePath));
        noteFold(folded);
    }
    return m_entries;
}

bool RemovalHistory::adopt(HistoryFile::Loaded loaded)
{
    // A load or save already done here read the file later than the handed-over result, so that
    // result is dropped.
    if (m_loaded)
        return false;
    apply(std::move(loaded));
    return true;
}

void RemovalHistory::apply(HistoryFile::Loaded loaded) const
{
    m_entries = std::move(loaded.entries);
    m_readError.reset();
    if (loaded.unreadable)
        m_readError = QStringLiteral("The history can't be read: ") + loaded.reason;
    m_loaded = true;
}

bool RemovalHistory::record(const QList<HistoryEntry>& entries)
{
    if (entries.isEmpty() || m_refusal)
        return false;
    // The new confirmation goes ahead of earlier unsaved ones, which keeps m_unsaved newest first.
    m_unsaved = entries + m_unsaved;
    commit();
    return true;
}

std::optional<QString> RemovalHistory::restore(const HistoryEntry& entry)
{
    if (m_refusal)
        return m_refusal;
    entries(); // read from the file first, if it was not yet
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const HistoryEntry& e) { return e.id == entry.id; });
    if (found == m_entries.end() || !found->trashedPath)
        return kNothingToRestore;

    // A Trash name is reused once the Trash is emptied: never move back another item.
    const std::optional<TrashedIdentity> present = TrashedIdentity::of(*found->trashedPath);
    // An item that is no longer present is not stopped here; Trash::restore reports that case.
    if (present && present != found->trashedItem)
        return QStringLiteral("Couldn't put back “%1”: the Trash no longer holds that item.")
            .arg(QFileInfo(found->originalPath).fileName());

    const Trash::Result moved = Trash::restore(*found->trashedPath, found->originalPath);
    if (!moved.ok())
        return restoreFailure(found->originalPath, moved.error);
    found->restored = true;
    // m_restored keeps the flag through the merge in commit(), where the disk copy would otherwise
    // bring back restored = false.
    m_restored.insert(entry.id);
    commit();
    return std::nullopt;
}

void RemovalHistory::clear()
{
    if (m_refusal)
        return;
    // Only the ids shown now are dropped, so entries another writer saved after this history was
    // read are kept.
    const QSet<QUuid> shown = idsOf(entries());
    const FileLock lock(lockPath());
    const std::optional<QList<HistoryEntry>> disk = readUnderLock();
    QList<HistoryEntry> kept;
    for (const HistoryEntry& entry : disk.value_or(QList<HistoryEntry>())) {
        if (!shown.contains(entry.id))
            kept.append(entry);
    }
    m_unsaved.removeIf([&](const HistoryEntry& entry) { return shown.contains(entry.id); });
    // The unreadable file stays as it is: in memory only the unsaved entries that were not cleared
    // remain, and no save is tried.
    if (!disk) {
        m_entries = m_unsaved;
        m_saveError = notKeptAside();
        return;
    }
    save(m_unsaved + kept);
}

std::optional<QList<HistoryEntry>> RemovalHistory::readUnderLock()
{
    const HistoryFile::Loaded loaded = HistoryFile::load(m_filePath);
    if (!loaded.unreadable)
        return loaded.entries;
    const std::optional<QString> aside = HistoryFile::moveAside(m_filePath);
    if (!aside)
        return std::nullopt;
    m_readError = QStringLiteral("The history could not be read and was kept as %1.").arg(QFileInfo(*aside).fileName());
    return loaded.entries;
}

void RemovalHistory::commit()
{
    const FileLock lock(lockPath());
    const std::optional<QList<HistoryEntry>> disk = readUnderLock();
    // When the disk can't be read, the in-memory entries serve as the base, so the merge is still
    // shown.
    QList<HistoryEntry> older = disk ? *disk : entries();
    const QSet<QUuid> unsavedIds = idsOf(m_unsaved);
    // An unsaved entry replaces any disk copy with the same id, so no id appears twice after the
    // merge.
    older.removeIf([&](const HistoryEntry& entry) { return unsavedIds.contains(entry.id); });
    QList<HistoryEntry> merged = mergedNewestFirst(m_unsaved, older);
    for (HistoryEntry& entry : merged)
        entry.restored = entry.restored || m_restored.contains(entry.id);
    if (merged.size() > maxEntries)
        merged.resize(maxEntries);
    // Nothing is written over an unreadable file. m_unsaved and m_restored stay, so the next
    // commit tries again.
    if (!disk) {
        m_entries = merged;
        m_loaded = true;
        m_saveError = notKeptAside();
        return;
    }
    save(merged);
}

void RemovalHistory::save(const QList<HistoryEntry>& merged)
{
    m_entries = merged;
    m_loaded = true;
    // On a failed save m_unsaved and m_restored are kept and m_entries already shows the merge.
    // Only a successful save clears them.
    if (const WholeFile::Saved saved = HistoryFile::save(m_filePath, merged); !saved) {
        m_saveError = notSaved(saved.reason());
        return;
    }
    m_unsaved.clear();
    m_restored.clear();
    m_saveError.reset();
}

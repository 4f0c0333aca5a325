#include "removal/RemovalHistory.h"

#include "platform/files/FS.h"
#include "platform/files/FileLock.h"
#include "platform/files/Trash.h"
#include "removal/HistoryFile.h"
#include "removal/HistoryJournal.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

const QString kNothingToRestore = QStringLiteral("Nothing to restore.");
const QString kNotRecorded = QStringLiteral("The removed items could not be recorded in the history.");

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
        const bool takeNewer = j == older.size() || (i < newer.size() && newer[i].date >= older[j].date);
        merged.append(takeNewer ? newer[i++] : older[j++]);
    }
    return merged;
}

QString lockPathOf(const QString& filePath)
{
    return filePath + QStringLiteral(".lock");
}

// The info files a journal names for items that never reached the Trash. One whose
// item was recorded is left: the item went, and the name may be another's now.
void removeUnusedReservations(const HistoryJournal::Read& journal)
{
    QSet<QString> moved;
    for (const HistoryEntry& entry : journal.entries) {
        if (entry.trashedPath)
            moved.insert(*entry.trashedPath);
    }
    for (const Trash::Reservation& reservation : journal.reservations) {
        if (!moved.contains(reservation.trashedPath) && !FS::exists(reservation.trashedPath)
            && reservation.infoPath == Trash::infoPathFor(reservation.trashedPath))
            Trash::release(reservation);
    }
}

} // namespace

void RemovalHistory::foldJournal(const QString& filePath)
{
    const QString journalPath = HistoryJournal::pathFor(filePath);
    if (!FS::exists(journalPath))
        return;
    const FileLock lock(lockPathOf(filePath));
    const HistoryJournal::Read journal = HistoryJournal::read(journalPath);
    if (journal.unreadable)
        return;
    if (!journal.isEmpty()) {
        const HistoryFile::Loaded disk = HistoryFile::load(filePath);
        if (disk.unreadable)
            return;
        const QSet<QUuid> known = idsOf(disk.entries);
        QList<HistoryEntry> added;
        for (auto entry = journal.entries.rbegin(); entry != journal.entries.rend(); ++entry) {
            if (!known.contains(entry->id))
                added.append(*entry);
        }
        if (!added.isEmpty()) {
            QList<HistoryEntry> merged = mergedNewestFirst(added, disk.entries);
            if (merged.size() > maxEntries)
                merged.resize(maxEntries);
            if (!HistoryFile::save(filePath, merged))
                return;
        }
        removeUnusedReservations(journal);
    }
    HistoryJournal::empty(journalPath);
}

void RemovalHistory::settleJournal()
{
    if (m_saveError)
        return;
    const FileLock lock(lockPath());
    HistoryJournal::empty(HistoryJournal::pathFor(m_filePath));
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
    m_loaded = false;
    entries();
}

const QList<HistoryEntry>& RemovalHistory::entries() const
{
    if (!m_loaded) {
        foldJournal(m_filePath);
        apply(HistoryFile::load(m_filePath));
    }
    return m_entries;
}

bool RemovalHistory::adopt(HistoryFile::Loaded loaded)
{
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
    if (entries.isEmpty())
        return false;
    m_unsaved = entries + m_unsaved;
    commit();
    return true;
}

std::optional<QString> RemovalHistory::restore(const HistoryEntry& entry)
{
    entries(); // read from the file first, if it was not yet
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const HistoryEntry& e) { return e.id == entry.id; });
    if (found == m_entries.end() || !found->trashedPath)
        return kNothingToRestore;

    // A Trash name is reused once the Trash is emptied: never move back another item.
    const std::optional<TrashedIdentity> present = TrashedIdentity::of(*found->trashedPath);
    if (present && present != found->trashedItem)
        return QStringLiteral("Couldn't put back “%1”: the Trash no longer holds that item.")
            .arg(QFileInfo(found->originalPath).fileName());

    const Trash::Result moved = Trash::restore(*found->trashedPath, found->originalPath);
    if (!moved.ok())
        return restoreFailure(found->originalPath, moved.error);
    found->restored = true;
    m_restored.insert(entry.id);
    commit();
    return std::nullopt;
}

void RemovalHistory::clear()
{
    const QSet<QUuid> shown = idsOf(entries());
    const FileLock lock(lockPath());
    const std::optional<QList<HistoryEntry>> disk = readUnderLock();
    QList<HistoryEntry> kept;
    for (const HistoryEntry& entry : disk.value_or(QList<HistoryEntry>())) {
        if (!shown.contains(entry.id))
            kept.append(entry);
    }
    m_unsaved.removeIf([&](const HistoryEntry& entry) { return shown.contains(entry.id); });
    if (!disk) {
        m_entries = m_unsaved;
        m_saveError = kNotRecorded;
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
    QList<HistoryEntry> older = disk ? *disk : entries();
    const QSet<QUuid> unsavedIds = idsOf(m_unsaved);
    older.removeIf([&](const HistoryEntry& entry) { return unsavedIds.contains(entry.id); });
    QList<HistoryEntry> merged = mergedNewestFirst(m_unsaved, older);
    for (HistoryEntry& entry : merged)
        entry.restored = entry.restored || m_restored.contains(entry.id);
    if (merged.size() > maxEntries)
        merged.resize(maxEntries);
    if (!disk) {
        m_entries = merged;
        m_loaded = true;
        m_saveError = kNotRecorded;
        return;
    }
    save(merged);
}

void RemovalHistory::save(const QList<HistoryEntry>& merged)
{
    m_entries = merged;
    m_loaded = true;
    if (!HistoryFile::save(m_filePath, merged)) {
        m_saveError = kNotRecorded;
        return;
    }
    m_unsaved.clear();
    m_restored.clear();
    m_saveError.reset();
}

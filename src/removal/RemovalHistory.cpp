#include "removal/RemovalHistory.h"

#include "platform/Trash.h"
#include "removal/HistoryFile.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

const QString kNothingToRestore = QStringLiteral("Nothing to restore.");

QString restoreFailure(const QString& originalPath, int error)
{
    return QStringLiteral("Couldn't put back “%1”: %2.")
        .arg(QFileInfo(originalPath).fileName(), QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

RemovalHistory::RemovalHistory(QString filePath)
    : m_filePath(std::move(filePath))
{
}

void RemovalHistory::load()
{
    HistoryFile::Loaded loaded = HistoryFile::load(m_filePath);
    m_entries = std::move(loaded.entries);
    m_fileUnreadable = loaded.unreadable;
}

bool RemovalHistory::record(const QList<HistoryEntry>& entries)
{
    if (entries.isEmpty())
        return false;
    m_entries = entries + m_entries;
    if (m_entries.size() > maxEntries)
        m_entries.resize(maxEntries);
    save();
    return true;
}

std::optional<QString> RemovalHistory::restore(const HistoryEntry& entry)
{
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
    save();
    return std::nullopt;
}

void RemovalHistory::clear()
{
    m_entries.clear();
    save();
}

void RemovalHistory::save()
{
    if (m_fileUnreadable) {
        if (!HistoryFile::moveAside(m_filePath))
            return;
        m_fileUnreadable = false;
    }
    HistoryFile::save(m_filePath, m_entries);
}

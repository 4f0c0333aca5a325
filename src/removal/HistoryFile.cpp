/*
 * Loads, saves and sets aside history.json. load gives an empty list for a missing file. A file
 * that cannot be read or decoded gives no entries and a reason. A single bad record makes the
 * whole file unreadable rather than being dropped. moveAside renames such a file out of the way,
 * so that a later save cannot replace it.
 */
#include "removal/HistoryFile.h"

#include "platform/files/BoundedRead.h"
#include "platform/files/NoReplaceMove.h"
#include "platform/files/Paths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cerrno>

namespace HistoryFile {

namespace {

Loaded unreadable(const QString& reason)
{
    return {{}, true, reason};
}

} // namespace

QString defaultPath()
{
    return Paths::dataFolder() + QStringLiteral("/history.json");
}

Loaded load(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const BoundedRead::Result file = BoundedRead::read(path, BoundedRead::Kind::removalHistory);
    // A file never made yet is an empty history, not an error.
    if (file.failure == BoundedRead::Failure::missing)
        return {};
    if (!file.ok())
        return unreadable(file.message(name));

    const QJsonDocument document = QJsonDocument::fromJson(file.bytes);
    if (!document.isArray())
        return unreadable(QStringLiteral("%1 is not a list of removals.").arg(name));
    Loaded loaded;
    const QJsonArray records = document.array();
    loaded.entries.reserve(records.size());
    for (const QJsonValue& record : records) {
        std::optional<HistoryEntry> entry = HistoryEntry::fromJson(record);
        // One record that fromJson rejects fails the whole load, so a later save cannot silently
        // drop it.
        if (!entry)
            return unreadable(QStringLiteral("%1 holds a removal it cannot tell.").arg(name));
        loaded.entries.append(std::move(*entry));
    }
    return loaded;
}

WholeFile::Saved save(const QString& path, const QList<HistoryEntry>& entries)
{
    QJsonArray records;
    for (const HistoryEntry& entry : entries)
        records.append(entry.toJson());
    // The folder is made by the first save, so that merely reading leaves no trace.
    return WholeFile::save(path, QJsonDocument(records).toJson(QJsonDocument::Compact), WholeFile::Replace::yes, 0600);
}

std::optional<QString> moveAside(const QString& path)
{
    // Local time to the second; moves in the same second are told apart by the numbered suffix
    // below.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + QStringLiteral(".corrupt-") + stamp;
    // Example: base, then base-2, and so on up to base-100. Only an existing target (EEXIST) moves
    // on to the next name; any other error stops at once.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString target = attempt == 1 ? base : base + u'-' + QString::number(attempt);
        // Never replaces an earlier file kept aside.
        const int error = NoReplaceMove::move(QFile::encodeName(path), QFile::encodeName(target));
        if (error == 0)
            return target;
        if (error != EEXIST)
            return std::nullopt;
    }
    // All 100 names are taken: the file stays where it is.
    return std::nullopt;
}

} // namespace HistoryFile

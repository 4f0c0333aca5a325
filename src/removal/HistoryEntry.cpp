/*
 * Converts history entries to and from the JSON objects of history.json, and builds a fresh entry
 * for each removal. Dates are stored as fractional seconds from the 2001 reference. Device and
 * inode are stored as decimal strings. fromJson rejects a whole record when any required key is
 * missing or of the wrong type, while the Trash identity keys stay optional. canRestore and
 * trashedItemMatches consult the file system on every call.
 */
#include "removal/HistoryEntry.h"

#include "platform/files/FS.h"
#include "util/Lenient.h"

#include <QJsonValue>

namespace {

// Dates are written as seconds since 1 January 2001 00:00:00 UTC.
constexpr qint64 kReferenceDateMSecs = 978307200000;

// The key names of each JSON object: a renamed key makes existing files fail fromJson.
const QString kId = QStringLiteral("id");
const QString kDate = QStringLiteral("date");
const QString kModule = QStringLiteral("module");
const QString kOriginalPath = QStringLiteral("originalPath");
const QString kTrashedPath = QStringLiteral("trashedPath");
const QString kSize = QStringLiteral("size");
const QString kRestored = QStringLiteral("restored");
const QString kTrashedDevice = QStringLiteral("trashedDevice");
const QString kTrashedInode = QStringLiteral("trashedInode");
const QString kTrashedDeletionDate = QStringLiteral("trashedDeletionDate");
const QString kTrashedFileSystem = QStringLiteral("trashedFileSystem");

std::optional<qint64> wholeNumber(const QJsonValue& value)
{
    // Anything but a JSON number gives nothing before Lenient is asked.
    return value.isDouble() ? Lenient::wholeNumber(value.toDouble()) : std::nullopt;
}

// Seconds since the reference date as milliseconds since 1970; nothing for a date
// no clock can hold.
std::optional<qint64> epochMSecs(const QJsonValue& date)
{
    // Example: a stored 1.5 becomes 1500 ms after the reference, that is 978307201500 ms since
    // 1970.
    const std::optional<qint64> sinceReference = date.isDouble() ? Lenient::rounded(date.toDouble() * 1000.0)
                                                                 : std::nullopt;
    qint64 msecs = 0;
    // A stored date so large that the sum overflows is rejected rather than wrapped.
    if (!sinceReference || qAddOverflow(kReferenceDateMSecs, *sinceReference, &msecs))
        return std::nullopt;
    return msecs;
}

void writeIdentity(QJsonObject* object, const TrashedIdentity& identity)
{
    // Decimal strings keep every 64-bit value exact, which a JSON number, being a double, cannot.
    object->insert(kTrashedDevice, QString::number(identity.device));
    object->insert(kTrashedInode, QString::number(identity.inode));
    object->insert(kTrashedDeletionDate, identity.deletionDate);
    // An empty file system name is not written; readIdentity reads the missing key back as an
    // empty string.
    if (!identity.fileSystem.isEmpty())
        object->insert(kTrashedFileSystem, identity.fileSystem);
}

// Our own extra keys: an entry without them (or with them unreadable) simply has
// no identity, and restore then refuses.
std::optional<TrashedIdentity> readIdentity(const QJsonObject& object)
{
    bool deviceOk = false;
    bool inodeOk = false;
    TrashedIdentity identity;
    identity.device = object.value(kTrashedDevice).toString().toULongLong(&deviceOk);
    identity.inode = object.value(kTrashedInode).toString().toULongLong(&inodeOk);
    identity.deletionDate = object.value(kTrashedDeletionDate).toString();
    identity.fileSystem = object.value(kTrashedFileSystem).toString();
    // Only device and inode decide; a missing deletion date or file system simply reads back
    // empty.
    if (!deviceOk || !inodeOk)
        return std::nullopt;
    return identity;
}

} // namespace

bool HistoryEntry::trashedItemMatches() const
{
    // Compares the identity read from disk now with the stored one. No trashed path or no stored
    // identity means no match.
    return trashedPath && trashedItem && TrashedIdentity::of(*trashedPath) == trashedItem;
}

bool HistoryEntry::canRestore() const
{
    // The original path must also be free, so a restore never lands on whatever stands there now.
    return !restored && trashedItemMatches() && !FS::exists(originalPath);
}

HistoryEntry HistoryEntry::ofRemoval(const PlanItem& item, const QString& module, const QString& trashedPath)
{
    HistoryEntry entry;
    // id keeps its fresh random default; date is the time of the removal, in UTC.
    entry.date = QDateTime::currentDateTimeUtc();
    entry.module = module;
    entry.originalPath = item.path();
    entry.size = item.size;
    if (!trashedPath.isEmpty()) {
        entry.trashedPath = trashedPath;
        // The identity is read from the trashed path when the entry is made, so later checks
        // compare against what stood there at that moment.
        entry.trashedItem = TrashedIdentity::of(trashedPath);
    }
    return entry;
}

QJsonObject HistoryEntry::toJson() const
{
    // The id is written in upper case without braces. The date is written as seconds since the
    // reference; for example, 1500 ms after it is written as 1.5.
    QJsonObject object{
        {kId, id.toString(QUuid::WithoutBraces).toUpper()},
        {kDate, double(date.toMSecsSinceEpoch() - kReferenceDateMSecs) / 1000.0},
        {kModule, module},
        {kOriginalPath, originalPath},
        {kSize, size},
        {kRestored, restored},
    };
    if (trashedPath)
        object.insert(kTrashedPath, *trashedPath);
    if (trashedItem)
        writeIdentity(&object, *trashedItem);
    return object;
}

std::optional<HistoryEntry> HistoryEntry::fromJson(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(kId);
    const QJsonValue date = object.value(kDate);
    const QJsonValue module = object.value(kModule);
    const QJsonValue originalPath = object.value(kOriginalPath);
    const QJsonValue trashedPath = object.value(kTrashedPath);
    const QJsonValue size = object.value(kSize);
    const QJsonValue restored = object.value(kRestored);

    const QUuid uuid = QUuid::fromString(id.toString());
    // trashedPath may be absent, null or a string; any other type rejects the record.
    const bool trashedPathOk = trashedPath.isUndefined() || trashedPath.isNull() || trashedPath.isString();
    const std::optional<qint64> msecs = epochMSecs(date);
    const std::optional<qint64> bytes = wholeNumber(size);
    // For a value that is not an object, toObject gives an empty object, so the keys above fail as
    // well; the explicit check makes the rejection plain.
    if (!value.isObject() || uuid.isNull() || !msecs || !module.isString() || !originalPath.isString()
        || !trashedPathOk || !bytes || !restored.isBool())
        return std::nullopt;

    HistoryEntry entry;
    entry.id = uuid;
    // Dates come back in UTC, matching what toJson wrote.
    entry.date = QDateTime::fromMSecsSinceEpoch(*msecs, Qt::UTC);
    entry.module = module.toString();
    entry.originalPath = originalPath.toString();
    if (trashedPath.isString())
        entry.trashedPath = trashedPath.toString();
    entry.size = *bytes;
    entry.restored = restored.toBool();
    // Unlike the keys checked above, the identity never rejects the entry; trashedItem is simply
    // left empty.
    entry.trashedItem = readIdentity(object);
    return entry;
}

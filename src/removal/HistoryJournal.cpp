#include "removal/HistoryJournal.h"

#include "platform/files/BoundedRead.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kEntry = QStringLiteral("entry");
const QString kReserved = QStringLiteral("reserved");
const QString kItem = QStringLiteral("item");
const QString kInfo = QStringLiteral("info");

QByteArray lineOf(const QString& key, const QJsonObject& value)
{
    return QJsonDocument(QJsonObject{{key, value}}).toJson(QJsonDocument::Compact) + '\n';
}

// One line of the journal into `read`; a line that tells nothing is passed over.
void readLine(const QByteArray& line, HistoryJournal::Read& read)
{
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    if (object.contains(kEntry)) {
        if (std::optional<HistoryEntry> entry = HistoryEntry::fromJson(object.value(kEntry)))
            read.entries.append(std::move(*entry));
        return;
    }
    const QJsonObject reserved = object.value(kReserved).toObject();
    const QString item = reserved.value(kItem).toString();
    const QString info = reserved.value(kInfo).toString();
    if (!item.isEmpty() && !info.isEmpty())
        read.reservations.append({item, info});
}

} // namespace

QString HistoryJournal::pathFor(const QString& historyPath)
{
    return historyPath + QStringLiteral(".journal");
}

HistoryJournal::HistoryJournal(const QString& path)
    : m_log(path)
{
}

void HistoryJournal::noteReservation(const Trash::Reservation& reservation)
{
    m_log.writeLine(lineOf(kReserved, {{kItem, reservation.trashedPath}, {kInfo, reservation.infoPath}}));
}

void HistoryJournal::append(const HistoryEntry& entry)
{
    m_log.writeLine(lineOf(kEntry, entry.toJson()));
}

void HistoryJournal::flush()
{
    m_log.flush();
}

HistoryJournal::Read HistoryJournal::read(const QString& path)
{
    const BoundedRead::Result file = BoundedRead::read(path, BoundedRead::Kind::removalHistory);
    if (file.failure == BoundedRead::Failure::missing)
        return {};
    if (!file.ok())
        return {{}, {}, true};
    return parse(file.bytes);
}

HistoryJournal::Read HistoryJournal::parse(const QByteArray& text)
{
    Read read;
    // The text after the last line end is a line cut short.
    const qsizetype end = text.lastIndexOf('\n');
    if (end < 0)
        return read;
    for (const QByteArray& line : text.left(end).split('\n'))
        readLine(line, read);
    return read;
}

void HistoryJournal::empty(const QString& path)
{
    AppendLog::empty(path);
}

/*
 * Writes and reads the journal of a removal pass: one compact JSON object per line, keyed by
 * entry, reserved or counted. Writing goes through AppendLog, one line at a time. Reading either
 * parses the whole file within the read bound, or walks it in pieces that end on a line end,
 * passing over any line longer than a piece. A line that does not parse, or lacks what it needs,
 * is skipped, so a damaged line costs only itself.
 */
#include "removal/HistoryJournal.h"

#include "platform/files/BoundedRead.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

const QString kEntry = QStringLiteral("entry");
const QString kReserved = QStringLiteral("reserved");
const QString kItem = QStringLiteral("item");
const QString kInfo = QStringLiteral("info");
const QString kPath = QStringLiteral("path");
const QString kCounted = QStringLiteral("counted");

QByteArray lineOf(const QString& key, const QJsonObject& value)
{
    // Each line ends in a newline, so parse can tell a complete line from one cut short.
    return QJsonDocument(QJsonObject{{key, value}}).toJson(QJsonDocument::Compact) + '\n';
}

// One line of the journal into `read`; a line that tells nothing is passed over.
void readLine(const QByteArray& line, HistoryJournal::Read& read)
{
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    // An entry line whose entry fromJson rejects is dropped, and reading goes on.
    if (object.contains(kEntry)) {
        if (std::optional<HistoryEntry> entry = HistoryEntry::fromJson(object.value(kEntry)))
            read.entries.append(std::move(*entry));
        return;
    }
    if (object.contains(kCounted)) {
        // The count is the number of entries read so far, so a later counted line replaces it;
        // entries after the last such line were not yet counted.
        read.counted = read.entries.size();
        return;
    }
    const QJsonObject reserved = object.value(kReserved).toObject();
    const QString item = reserved.value(kItem).toString();
    const QString info = reserved.value(kInfo).toString();
    const QString path = reserved.value(kPath).toString();
    // A reservation is kept only when all three strings are non-empty.
    if (!item.isEmpty() && !info.isEmpty() && !path.isEmpty())
        read.reservations.append({{item, info}, path});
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

void HistoryJournal::noteReservation(const Trash::Reservation& reservation, const QString& originalPath)
{
    m_log.writeLine(
        lineOf(kReserved, {{kItem, reservation.trashedPath}, {kInfo, reservation.infoPath}, {kPath, originalPath}}));
}

void HistoryJournal::noteCounted()
{
    m_log.writeLine(lineOf(kCounted, {}));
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
    // Unreadable (over the bound, for one): no entries, no reservations, counted -1, and the
    // unreadable flag set so it can be folded with forEachPiece.
    if (!file.ok())
        return {{}, {}, -1, true};
    return parse(file.bytes);
}

bool HistoryJournal::forEachPiece(const QString& path, qint64 pieceBytes, const std::function<void(const Read&)>& take)
{
    // A piece never asks for more than BoundedRead reads at once.
    pieceBytes = std::min(pieceBytes, BoundedRead::limitOf(BoundedRead::Kind::removalHistory));
    qint64 offset = 0;
    bool inLongLine = false; // a line longer than a piece, passed over
    for (;;) {
        const BoundedRead::Result piece = BoundedRead::readPiece(path, BoundedRead::Kind::removalHistory, offset, pieceBytes);
        if (piece.failure == BoundedRead::Failure::missing)
            return true;
        if (!piece.ok())
            return false;
        const qsizetype end = piece.bytes.lastIndexOf('\n');
        // Without a line end, a short piece means the file ends mid-line, so the walk is done. A
        // full piece is part of a line longer than a piece, so it is passed over and reading goes
        // on.
        if (end < 0) {
            // The rest is one line cut short, or part of a line too long to tell anything.
            if (piece.bytes.size() < pieceBytes)
                return true;
            inLongLine = true;
            offset += piece.bytes.size();
            continue;
        }
        // After such a long line, the bytes up to this piece's first line end are still that line
        // and are dropped.
        const qsizetype start = inLongLine ? piece.bytes.indexOf('\n') + 1 : 0;
        inLongLine = false;
        take(parse(piece.bytes.mid(start, end + 1 - start)));
        // The next piece starts just after the last line end, so a tail cut short here is read
        // again, whole, in the next piece.
        offset += end + 1;
    }
}

HistoryJournal::Read HistoryJournal::parse(const QByteArray& text)
{
    Read read;
    // The text after the last line end is a line cut short.
    const qsizetype end = text.lastIndexOf('\n');
    if (end < 0)
        return read;
    // left(end) drops the last line end and whatever follows it; for example, "a\nb\nc" reads
    // lines a and b and leaves c.
    for (const QByteArray& line : text.left(end).split('\n'))
        readLine(line, read);
    return read;
}

void HistoryJournal::empty(const QString& path)
{
    AppendLog::empty(path);
}

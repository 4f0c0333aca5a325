#include "FuzzInput.h"

#include "platform/files/Trash.h"
#include "removal/HistoryEntry.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// A data home of this run's own, whose Trash holds one item.
const QTemporaryDir& dataHome()
{
    static const QTemporaryDir dir;
    return dir;
}

QString trashedItem()
{
    return Trash::filesFolder() + QStringLiteral("/item");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!dataHome().isValid() || !qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome().path()))
        || !QDir().mkpath(Trash::filesFolder()) || !QDir().mkpath(Trash::infoFolder()))
        std::abort();
    QFile item(trashedItem());
    if (!item.open(QIODevice::WriteOnly))
        std::abort();
    return 0;
}

// Any bytes, as the info file of an item in the Trash: the deletion date it gives
// is what tells the item apart from a later one of the same name. Kept in a history
// entry, written as history.json writes it and read back, the date must still name
// the item: else its restore would be refused.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QFile info(Trash::infoPathFor(trashedItem()));
    if (!info.open(QIODevice::WriteOnly | QIODevice::Truncate) || info.write(fuzzBytes(data, size)) != qint64(size))
        std::abort();
    info.close();

    HistoryEntry entry;
    entry.date = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    entry.module = QStringLiteral("Trash");
    entry.originalPath = QStringLiteral("/home/ann/item");
    entry.trashedPath = trashedItem();
    entry.trashedItem = TrashedIdentity::of(trashedItem());
    const QByteArray file = QJsonDocument(QJsonArray{entry.toJson()}).toJson(QJsonDocument::Compact);
    const std::optional<HistoryEntry> read = HistoryEntry::fromJson(QJsonDocument::fromJson(file).array().first());
    if (!read || !read->trashedItemMatches())
        std::abort();
    return 0;
}

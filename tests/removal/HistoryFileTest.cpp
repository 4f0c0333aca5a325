/*
 * Tests how the history is stored on disk and read back: the JSON form HistoryFile writes, which
 * records it refuses, and how RemovalHistory reads, records, trims, clears and sets aside an
 * unreadable file. Each test works on its own history.json in a TestDir, writing it either through
 * HistoryFile::save or as raw bytes through write(). Most tests then check the result by loading
 * the file again, so saving and loading are tested against each other. RemovalHistory reads the
 * file only on its first use and writes the whole list again on each record or clear.
 */
#include "removal/HistoryFile.h"
#include "removal/RemovalHistory.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Entries differ only by n: entry(n) is dated n seconds after a fixed UTC instant, names
// /data/item-n and has size 1000 + n, so each test can tell entries apart by path or size.
HistoryEntry entry(int n, std::optional<QString> trashedPath = std::nullopt)
{
    HistoryEntry e;
    e.date = QDateTime::fromSecsSinceEpoch(1'700'000'000 + n, Qt::UTC);
    e.module = QStringLiteral("Cleanup");
    e.originalPath = QStringLiteral("/data/item-%1").arg(n);
    e.trashedPath = std::move(trashedPath);
    e.size = 1000 + n;
    return e;
}

// Builds items from .. from + count - 1 in rising order, e.g. entries(10000, 3) gives item-10000,
// item-10001 and item-10002.
QList<HistoryEntry> entries(int from, int count)
{
    QList<HistoryEntry> list;
    for (int n = from; n < from + count; ++n)
        list.append(entry(n));
    return list;
}

class HistoryFileTest : public ::testing::Test
{
protected:
    QString file() const { return dir.path(QStringLiteral("history.json")); }
    // Returns an empty array when the file can't be opened, so a missing file reads the same as an
    // empty one.
    QByteArray read() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QByteArray& bytes) { dir.createFile(QStringLiteral("history.json"), bytes); }
    // Matches folders as well as files, because a folder standing where history.json should be is
    // also moved aside.
    QStringList keptAside() const
    {
        return QDir(dir.path())
            .entryList({QStringLiteral("history.json.corrupt-*")}, QDir::Files | QDir::Dirs);
    }

    TestDir dir;
};

TEST_F(HistoryFileTest, WritesTheRecordsInTheDocumentedForm)
{
    HistoryEntry trashed = entry(1, QStringLiteral("/home/u/.local/share/Trash/files/a b"));
    trashed.id = QUuid::fromString(QStringLiteral("6f1c2a9e-0b7d-4c55-9a41-3e2d1c0b9a87"));
    // A whole number of milliseconds past the base the file counts from, so the written date has
    // an exact fractional part to check.
    trashed.date = QDateTime::fromMSecsSinceEpoch(978307200000 + 12'345'678, Qt::UTC);
    trashed.restored = true;
    // The second value is the largest unsigned 64-bit number, which checks that the identity
    // survives the save and load round trip without being cut down.
    trashed.trashedItem =
        TrashedIdentity {2049, 18446744073709551615ull, QStringLiteral("2024-05-01T10:00:00"), {}};
    const HistoryEntry deleted = entry(2);
    ASSERT_TRUE(HistoryFile::save(file(), {trashed, deleted}));

    const QJsonArray records = QJsonDocument::fromJson(read()).array();
    ASSERT_EQ(records.size(), 2);
    const QJsonObject first = records[0].toObject();
    EXPECT_EQ(first[QStringLiteral("id")].toString(), QStringLiteral("6F1C2A9E-0B7D-4C55-9A41-3E2D1C0B9A87"));
    // The date is stored as seconds from the offset 978307200000 ms: 12,345,678 ms past it is
    // written as 12345.678.
    EXPECT_DOUBLE_EQ(first[QStringLiteral("date")].toDouble(), 12345.678);
    EXPECT_EQ(first[QStringLiteral("module")].toString(), QStringLiteral("Cleanup"));
    EXPECT_EQ(first[QStringLiteral("originalPath")].toString(), QStringLiteral("/data/item-1"));
    EXPECT_EQ(first[QStringLiteral("trashedPath")].toString(),
              QStringLiteral("/home/u/.local/share/Trash/files/a b"));
    EXPECT_EQ(first[QStringLiteral("size")].toInteger(), 1001);
    EXPECT_EQ(first[QStringLiteral("restored")].toBool(), true);
    const QJsonObject second = records[1].toObject();
    // An entry with no trashed path writes neither key, rather than a null value.
    EXPECT_FALSE(second.contains(QStringLiteral("trashedPath")));
    EXPECT_FALSE(second.contains(QStringLiteral("trashedInode")));

    const HistoryFile::Loaded loaded = HistoryFile::load(file());
    ASSERT_FALSE(loaded.unreadable);
    ASSERT_EQ(loaded.entries.size(), 2);
    EXPECT_EQ(loaded.entries[0].id, trashed.id);
    EXPECT_EQ(loaded.entries[0].date, trashed.date);
    EXPECT_EQ(loaded.entries[0].trashedPath, trashed.trashedPath);
    EXPECT_EQ(loaded.entries[0].trashedItem, trashed.trashedItem);
    EXPECT_TRUE(loaded.entries[0].restored);
    EXPECT_EQ(loaded.entries[1].trashedPath, std::nullopt);
    EXPECT_EQ(loaded.entries[1].size, 1002);
}

TEST_F(HistoryFileTest, ReadsRecordsWrittenByOtherEncoders)
{
    // Keys in another order, slashes escaped as \/, a fractional date and an unknown "extra" key,
    // none of which makes the record unreadable.
    write(R"([{"restored":false,"size":7,"originalPath":"\/Users\/u\/a.log","module":"Cleanup",
               "date":700000000.5,"id":"6f1c2a9e-0b7d-4c55-9a41-3e2d1c0b9a87","extra":1,
               "trashedPath":"\/Users\/u\/.Trash\/a.log"}])");
    const HistoryFile::Loaded loaded = HistoryFile::load(file());
    ASSERT_FALSE(loaded.unreadable);
    ASSERT_EQ(loaded.entries.size(), 1);
    EXPECT_EQ(loaded.entries[0].originalPath, QStringLiteral("/Users/u/a.log"));
    EXPECT_EQ(loaded.entries[0].trashedPath, QStringLiteral("/Users/u/.Trash/a.log"));
    // 700000000.5 seconds from the base is read as 700000000500 ms on top of the same offset of
    // 978307200000 ms.
    EXPECT_EQ(loaded.entries[0].date.toMSecsSinceEpoch(), 978307200000 + 700000000500);
    EXPECT_EQ(loaded.entries[0].trashedItem, std::nullopt);
}

TEST_F(HistoryFileTest, OneBadRecordMakesTheWholeFileUnreadable)
{
    // A valid record placed before each bad one, so each case checks that one bad record drops the
    // whole list instead of keeping the good part.
    const QByteArray good = R"({"id":"6F1C2A9E-0B7D-4C55-9A41-3E2D1C0B9A87","date":1,"module":"m","originalPath":"/a","size":1,"restored":false})";
    // The cases in order: size missing, size given as a string, an id that is not a UUID, a
    // trashedPath given as a number, the three out-of-range numbers, and an array item that is not
    // an object.
    const QByteArray bad[] = {
        R"({"id":"6F1C2A9E-0B7D-4C55-9A41-3E2D1C0B9A87","date":1,"module":"m","originalPath":"/a","restored":false})",
        R"({"id":"6F1C2A9E-0B7D-4C55-9A41-3E2D1C0B9A87","date":1,"module":"m","originalPath":"/a","size":"1","restored":false})",
        R"({"id":"not a uuid","date":1,"module":"m","originalPath":"/a","size":1,"restored":false})",
        R"({"id":"6F1C2A9E-0B7D-4C55-9A41-3E2D1C0B9A87","date":1,"module":"m","originalPath":"/a","trashedPath":3,"size":1,"restored":false})",
        // Numbers no clock or size can hold.
        R"({"id":"6F1C2A9E-0B7D-4C55-9A41-3E2D1C0B9A87","date":9223371500000000,"module":"m","originalPath":"/a","size":1,"restored":false})",
        R"({"id":"6F1C2A9E-0B7D-4C55-9A41-3E2D1C0B9A87","date":1e300,"module":"m","originalPath":"/a","size":1,"restored":false})",
        R"({"id":"6F1C2A9E-0B7D-4C55-9A41-3E2D1C0B9A87","date":1,"module":"m","originalPath":"/a","size":1e300,"restored":false})",
        R"(7)",
    };
    for (const QByteArray& record : bad) {
        write("[" + good + "," + record + "]");
        const HistoryFile::Loaded loaded = HistoryFile::load(file());
        EXPECT_TRUE(loaded.unreadable) << record.toStdString();
        EXPECT_TRUE(loaded.entries.isEmpty()) << record.toStdString();
    }
    // Text that is not JSON at all is also unreadable.
    write("{");
    EXPECT_TRUE(HistoryFile::load(file()).unreadable);
    QFile::remove(file());
    // A missing file is not an error: it loads as an empty, readable history.
    EXPECT_FALSE(HistoryFile::load(file()).unreadable);
}

// 4999 saved plus 3 recorded makes 5002, so two entries go. Fresh entries go in front in the order
// given and the cut is made at the tail, so item-4997 and item-4998 are dropped and item-4996 ends
// the list.
TEST_F(HistoryFileTest, RecordKeepsTheNewestFiveThousand)
{
    ASSERT_TRUE(HistoryFile::save(file(), entries(0, 4999)));
    RemovalHistory history(file());
    history.load();
    ASSERT_EQ(history.entries().size(), 4999);

    const QList<HistoryEntry> fresh = entries(10000, 3);
    ASSERT_TRUE(history.record(fresh));
    ASSERT_EQ(history.entries().size(), 5000);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(history.entries()[i].id, fresh[i].id);
    EXPECT_EQ(history.entries().last().originalPath, QStringLiteral("/data/item-4996"));
    EXPECT_EQ(HistoryFile::load(file()).entries.size(), 5000);
}

// The app makes its history at start: the file is read when the history is first
// asked for (or recorded to), not before the window is on screen.
TEST_F(HistoryFileTest, TheFileIsReadWhenTheHistoryIsFirstAskedFor)
{
    // The constructor does not read the file: the save after it is still seen by the first
    // entries() call.
    RemovalHistory history(file());
    ASSERT_TRUE(HistoryFile::save(file(), entries(0, 2)));
    EXPECT_EQ(history.entries().size(), 2);
    ASSERT_TRUE(HistoryFile::save(file(), entries(0, 3)));
    EXPECT_EQ(history.entries().size(), 2); // read once; load() reads again
    history.load();
    EXPECT_EQ(history.entries().size(), 3);

    // Recording before any read loads the three saved entries first and puts the new one in front,
    // which gives 4 entries.
    RemovalHistory recordedFirst(file());
    ASSERT_TRUE(recordedFirst.record(entries(100, 1)));
    EXPECT_EQ(recordedFirst.entries().size(), 4);
    EXPECT_EQ(recordedFirst.entries().first().originalPath, QStringLiteral("/data/item-100"));
}

TEST_F(HistoryFileTest, AnOversizedFileLoadsWholeAndIsCutAtTheNextRecord)
{
    // Loading does not trim: the 5003 entries are all kept until the next record cuts the list to
    // 5000.
    ASSERT_TRUE(HistoryFile::save(file(), entries(0, 5003)));
    RemovalHistory history(file());
    history.load();
    EXPECT_EQ(history.entries().size(), 5003);
    history.record(entries(9000, 1));
    EXPECT_EQ(history.entries().size(), 5000);
}

TEST_F(HistoryFileTest, RecordingNothingWritesNothing)
{
    RemovalHistory history(file());
    history.load();
    // Recording an empty list returns false and does not create the file.
    EXPECT_FALSE(history.record({}));
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(HistoryFileTest, AnUnreadableFileIsKeptAsideBeforeTheNextSave)
{
    // Valid JSON, but the record lacks required fields, so the whole file is unreadable.
    const QByteArray damaged = R"([{"id":"6F1C2A9E-0B7D-4C55-9A41-3E2D1C0B9A87","date":1}])";
    write(damaged);
    RemovalHistory history(file());
    history.load();
    EXPECT_TRUE(history.entries().isEmpty());
    EXPECT_EQ(read(), damaged); // loading alone changes nothing

    // The first save after an unreadable load moves the old bytes, unchanged, to a
    // history.json.corrupt-* name, then writes only the newly recorded entry.
    history.record(entries(0, 1));
    const QStringList aside = keptAside();
    ASSERT_EQ(aside.size(), 1);
    QFile kept(dir.path(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    EXPECT_EQ(HistoryFile::load(file()).entries.size(), 1);

    history.record(entries(1, 1)); // later saves replace the new file only
    EXPECT_EQ(keptAside().size(), 1);
    EXPECT_EQ(HistoryFile::load(file()).entries.size(), 2);
}

TEST_F(HistoryFileTest, AFolderInThePlaceOfTheFileIsKeptAsideToo)
{
    // Creating a file inside makes history.json a folder, which is moved aside with its contents.
    dir.createFile(QStringLiteral("history.json/inside.txt"), 3);
    RemovalHistory history(file());
    history.load();
    history.record(entries(0, 1));
    ASSERT_EQ(keptAside().size(), 1);
    EXPECT_TRUE(QFile::exists(dir.path(keptAside().first() + QStringLiteral("/inside.txt"))));
    EXPECT_EQ(HistoryFile::load(file()).entries.size(), 1);
}

TEST_F(HistoryFileTest, ClearingWritesAnEmptyArray)
{
    RemovalHistory history(file());
    history.record(entries(0, 2));
    history.clear();
    EXPECT_TRUE(history.entries().isEmpty());
    // Clearing leaves the file in place, holding exactly "[]".
    EXPECT_EQ(read(), "[]");
}

// Only a save makes the data folder: reading the history leaves none behind.
TEST(HistoryFileFolderTest, TheFolderIsMadeByTheFirstSaveOnly)
{
    TestDir home;
    home.becomeHome();
    const QString path = HistoryFile::defaultPath();
    // The default path sits under the home's .local/share data folder.
    EXPECT_EQ(path, home.path(QStringLiteral(".local/share/Brimstack/history.json")));

    RemovalHistory history(path);
    history.load();
    // A load alone leaves no data folder behind; the save two lines down creates it.
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral(".local/share/Brimstack"))));

    ASSERT_TRUE(HistoryFile::save(path, entries(1, 1)));
    ASSERT_EQ(HistoryFile::load(path).entries.size(), 1);
    EXPECT_EQ(HistoryFile::load(path).entries[0].originalPath, entry(1).originalPath);
}

} // namespace

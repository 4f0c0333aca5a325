/*
 * Tests PropertyList's writing, parsing and file reading. A map of every value kind must
 * round-trip through XML and binary, a hand-written XML file must read as a dictionary, and
 * non-lists, missing paths, folders and named pipes must give no value. Further cases check that
 * nesting past 256 levels is refused in both forms and that read refuses a file over 4 MiB which
 * parse accepts. Regression files must be read or refused without a crash, and NUL characters
 * inside binary keys and strings must survive.
 */
#include "platform/formats/PropertyList.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>

#include <sys/stat.h>

namespace {

using Format = PropertyList::Format;

// Parameterised over Format, so each round-trip test runs once per output format, as instantiated
// below.
class PropertyListRoundTrip : public ::testing::TestWithParam<Format>
{
};

TEST_P(PropertyListRoundTrip, ReadsBackEveryKindOfValue)
{
    // Integers are qint64 and the date is in UTC because the map read back is compared for
    // equality with this one.
    const QVariantMap value{
        {QStringLiteral("text"), QStringLiteral("Ünïcode text")},
        {QStringLiteral("integer"), qint64(42)},
        {QStringLiteral("negative"), qint64(-3)},
        {QStringLiteral("large"), qint64(1) << 40},
        {QStringLiteral("real"), 2.5},
        {QStringLiteral("yes"), true},
        {QStringLiteral("no"), false},
        {QStringLiteral("date"), QDateTime(QDate(2024, 3, 1), QTime(12, 30, 15), Qt::UTC)},
        {QStringLiteral("data"), QByteArray("\x00\x01\xff", 3)},
        {QStringLiteral("list"), QVariantList{QStringLiteral("a"), qint64(1)}},
        {QStringLiteral("nested"), QVariantMap{{QStringLiteral("empty"), QVariantMap()}}},
    };
    const QByteArray bytes = PropertyList::write(value, GetParam());
    ASSERT_FALSE(bytes.isEmpty());
    // Only the binary form starts with the bplist00 magic, which tells the two outputs apart
    // without parsing.
    EXPECT_EQ(bytes.startsWith("bplist00"), GetParam() == Format::Binary);

    const std::optional<QVariant> read = PropertyList::parse(bytes);

    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->toMap(), value);
}

INSTANTIATE_TEST_SUITE_P(Formats, PropertyListRoundTrip, ::testing::Values(Format::Xml, Format::Binary));

TEST(PropertyListTest, ReadsAHandWrittenXmlFile)
{
    TestDir dir;
    const QString path =
        dir.createFile(QStringLiteral("Info.plist"), QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CFBundleIdentifier</key>
	<string>com.example.App</string>
	<key>ProgramArguments</key>
	<array><string>/usr/bin/x</string><string>-v</string></array>
	<key>Count</key>
	<integer>-7</integer>
</dict>
</plist>
)"));

    const QVariantMap plist = PropertyList::readDictionary(path);

    EXPECT_EQ(plist.value(QStringLiteral("CFBundleIdentifier")).toString(),
              QStringLiteral("com.example.App"));
    EXPECT_EQ(plist.value(QStringLiteral("ProgramArguments")).toList(),
              (QVariantList {QStringLiteral("/usr/bin/x"), QStringLiteral("-v")}));
    EXPECT_EQ(plist.value(QStringLiteral("Count")).toLongLong(), -7);
}

TEST(PropertyListTest, GivesNothingForWhatIsNoPropertyList)
{
    TestDir dir;
    const QString fifo = dir.path(QStringLiteral("pipe.plist"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString array =
        dir.createFile(QStringLiteral("array.plist"), PropertyList::write(QVariantList {1}, Format::Xml));

    EXPECT_FALSE(PropertyList::parse("not a property list"));
    EXPECT_FALSE(PropertyList::parse(QByteArray()));
    EXPECT_FALSE(PropertyList::read(dir.path(QStringLiteral("missing.plist"))));
    EXPECT_FALSE(PropertyList::read(dir.createDir(QStringLiteral("folder.plist"))));
    EXPECT_FALSE(PropertyList::read(fifo)); // would block if it were opened
    // A well-formed list whose top is an array is read, yet readDictionary gives an empty map
    // because that top is no dictionary.
    EXPECT_TRUE(PropertyList::read(array));
    EXPECT_TRUE(PropertyList::readDictionary(array).isEmpty());
}

// An XML property list of `levels` arrays, one inside the other, around one string.
QByteArray nestedArrays(int levels)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)" + QByteArray("<array>").repeated(levels)
           + "<string>x</string>" + QByteArray("</array>").repeated(levels) + "</plist>";
}

TEST(PropertyListTest, RefusesNestingDeeperThan256)
{
    const struct
    {
        int levels;
        bool read;
    } cases[] = {{256, true}, {257, false}, {50'000, false}};
    // 256 levels is the deepest accepted, one more is refused, and 50,000 checks refusal far past
    // the limit.
    for (const auto& c : cases)
        EXPECT_EQ(PropertyList::parse(nestedArrays(c.levels)).has_value(), c.read) << c.levels;

    // The same in the binary form, and through a dictionary.
    QVariant deep = QStringLiteral("x");
    // 257 levels of alternating dictionaries and lists, one past the limit, written in binary
    // form.
    for (int i = 0; i < 257; ++i)
        deep = (i % 2) ? QVariant(QVariantList{deep}) : QVariant(QVariantMap{{QStringLiteral("k"), deep}});
    const QByteArray binary = PropertyList::write(deep, Format::Binary);
    ASSERT_FALSE(binary.isEmpty());
    EXPECT_FALSE(PropertyList::parse(binary));
}

TEST(PropertyListTest, DoesNotReadAFileLargerThan4MiB)
{
    TestDir dir;
    // A valid property list of exactly `bytes` bytes: one string padded to fit.
    const auto plistOfSize = [](qsizetype bytes) {
        const QByteArray head = R"(<?xml version="1.0"?><plist version="1.0"><string>)";
        const QByteArray tail = "</string></plist>";
        // Pads with x so the whole document is exactly `bytes` long; limit + 1 adds one more x.
        return head + QByteArray(bytes - head.size() - tail.size(), 'x') + tail;
    };
    const qsizetype limit = 4 * 1024 * 1024;
    const QString atLimit = dir.createFile(QStringLiteral("at.plist"), plistOfSize(limit));
    const QString overLimit = dir.createFile(QStringLiteral("over.plist"), plistOfSize(limit + 1));

    EXPECT_TRUE(PropertyList::read(atLimit));
    // One byte over 4 MiB is refused by read although parse accepts those same bytes, so the cap
    // applies to files only.
    EXPECT_FALSE(PropertyList::read(overLimit));
    EXPECT_TRUE(PropertyList::parse(TestDir::readAll(overLimit))); // the content itself is fine
}

// A NUL inside a string or a key made libplist's accessors abort the whole process
// (brimstack --footprint exited 134). Each file is read or refused, never a crash.
TEST(PropertyListTest, HostileFilesAreReadOrRefusedNeverACrash)
{
    // The regression inputs sit beside the test sources. Requiring at least two files makes an
    // empty or misplaced folder fail instead of passing with nothing checked.
    const QDir regressions(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../fuzz/regressions/property_list"));
    const QStringList files = regressions.entryList(QDir::Files);
    ASSERT_GE(files.size(), 2);
    for (const QString& name : files) {
        TestDir dir;
        // Each file is placed as an app bundle's Info.plist in a fresh directory of its own.
        const QString path = dir.createFile(QStringLiteral("Evil.app/Contents/Info.plist"), TestDir::readAll(regressions.filePath(name)));
        const std::optional<QVariant> read = PropertyList::read(path);
        // readDictionary must be empty exactly when read gives nothing or a value that is not a
        // map, so the two entry points agree on every input.
        EXPECT_EQ(PropertyList::readDictionary(path).isEmpty(), !read || read->typeId() != QMetaType::QVariantMap)
            << name.toStdString();
    }
}

TEST(PropertyListTest, KeysAndStringsKeepTheirNulCharacters)
{
    // { "a\0b": "x\0y" }: a dictionary and two ASCII strings, one-byte offsets.
    const QByteArray objects = QByteArray("bplist00") + QByteArray("\xD1\x01\x02", 3) + QByteArray("\x53" "a\0b", 4)
                               + QByteArray("\x53" "x\0y", 4);
    // Offsets 8, 11 and 15: the three-byte dictionary right after the header, then each four-byte
    // string.
    const QByteArray table("\x08\x0B\x0F", 3);
    // One-byte offset and reference sizes, three objects, top object 0, and the table at
    // objects.size(), which is 8 + 3 + 4 + 4 = 19.
    const QByteArray trailer = QByteArray(6, '\0') + QByteArray("\x01\x01", 2) + QByteArray(7, '\0') + '\x03'
                               + QByteArray(8, '\0') + QByteArray(7, '\0') + char(objects.size());
    const std::optional<QVariant> read = PropertyList::parse(objects + table + trailer);
    ASSERT_TRUE(read);
    // fromUtf8 with length 3 keeps the embedded NUL, so the comparison fails if parse cut a key or
    // value short at it.
    EXPECT_EQ(read->toMap(), (QVariantMap{{QString::fromUtf8("a\0b", 3), QString::fromUtf8("x\0y", 3)}}));
}

} // namespace

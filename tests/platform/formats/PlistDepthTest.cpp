/*
 * Checks that PlistDepth::withinLimit and PropertyList::parse agree on which property lists to
 * refuse: those nested past a depth limit, those whose binary references loop back, and those
 * whose binary or XML structure is malformed. Ordinary lists and lists with shared objects must
 * still be accepted. The helpers build binary lists by hand: container encodes one array or
 * dictionary, and binaryPlist lays the objects after the header, then an offset table, then a
 * 32-byte trailer. The chain builders wrap one string in a given number of containers, written as
 * XML, as hand-made binary or by libplist.
 */
#include "platform/formats/PlistDepth.h"
#include "platform/formats/PropertyList.h"

#include <gtest/gtest.h>

#include <QList>
#include <QtEndian>

#include <functional>

namespace {

// Deepest nesting the tests accept: 256 containers pass and 257 are refused, and
// PropertyList::parse, which takes no limit, is expected to refuse at the same depth.
constexpr int kLimit = 256;

// Hand-written binary property lists, for shapes libplist would never write: every
// offset and reference is four bytes wide.
QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray bigEndian64(quint64 value)
{
    QByteArray bytes(8, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// An array (marker 0xA) or dictionary (0xD, keys then values) object holding `refs`.
QByteArray container(int type, const QList<quint32>& refs, int entries)
{
    QByteArray bytes;
    // Counts below 15 fit in the marker's low four bits. From 15 up, those bits are all set and
    // the count follows as a four-byte integer object, so a 20-entry array starts with 0xAF, then
    // the integer marker, then 00 00 00 14.
    if (entries < 15)
        bytes += char(type << 4 | entries);
    else
        bytes += char(type << 4 | 0xF) + QByteArray("\x12") + bigEndian32(quint32(entries));
    for (quint32 ref : refs)
        bytes += bigEndian32(ref);
    return bytes;
}

QByteArray array(const QList<quint32>& refs)
{
    return container(0xA, refs, int(refs.size()));
}

QByteArray dictionary(const QList<quint32>& keys, const QList<quint32>& values)
{
    // A dictionary's count is its number of pairs, so only the keys are counted, and all key
    // references come before all value references.
    return container(0xD, keys + values, int(keys.size()));
}

const QByteArray kString = "\x51x"; // the one-character string "x"

QByteArray binaryPlist(const QList<QByteArray>& objects, quint64 topObject = 0)
{
    QByteArray bytes = "bplist00";
    QByteArray table;
    for (const QByteArray& object : objects) {
        // Each table entry is the object's offset from the start of the file, so the first object,
        // right after the eight-byte header, sits at 8.
        table += bigEndian32(quint32(bytes.size()));
        bytes += object;
    }
    // The offset table starts right after the last object. The trailer is six zero bytes, the
    // offset and reference sizes (both 4), then the object count, the top object's index and the
    // table's offset at eight bytes each: 32 bytes, which the malformed-input test counts on.
    const quint64 tableOffset = quint64(bytes.size());
    return bytes + table + QByteArray(6, '\0') + "\x04\x04" + bigEndian64(quint64(objects.size()))
           + bigEndian64(topObject) + bigEndian64(tableOffset);
}

// `levels` one-element arrays, one inside the other, around a string.
QByteArray binaryChain(int levels)
{
    QList<QByteArray> objects;
    for (int i = 0; i < levels; ++i)
        objects.append(array({quint32(i + 1)}));
    objects.append(kString);
    return binaryPlist(objects);
}

QByteArray xmlChain(int levels)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)" + QByteArray("<array>").repeated(levels)
           + "<string>x</string>" + QByteArray("</array>").repeated(levels) + "</plist>";
}

// The same nesting written by libplist, alternating dictionaries and arrays.
QByteArray libplistChain(int levels)
{
    QVariant deep = QStringLiteral("x");
    for (int i = 0; i < levels; ++i)
        deep = (i % 2) ? QVariant(QVariantList{deep}) : QVariant(QVariantMap{{QStringLiteral("k"), deep}});
    return PropertyList::write(deep, PropertyList::Format::Binary);
}

TEST(PlistDepthTest, RefusesNestingPastTheLimitInEveryForm)
{
    const struct
    {
        const char* form;
        std::function<QByteArray(int)> make;
    } forms[] = {{"xml", xmlChain}, {"hand-written binary", binaryChain}, {"libplist binary", libplistChain}};
    const struct
    {
        int levels;
        bool accepted;
    } depths[] = {{1, true}, {kLimit, true}, {kLimit + 1, false}, {100'000, false}};

    for (const auto& form : forms) {
        for (const auto& depth : depths) {
            if (depth.levels > 1000 && QByteArray(form.form) == "libplist binary")
                continue; // libplist itself recurses while writing that deep
            const QByteArray bytes = form.make(depth.levels);
            // Both readers must give the same verdict at every depth, 100,000 levels included.
            EXPECT_EQ(PlistDepth::withinLimit(bytes, kLimit), depth.accepted) << form.form << " " << depth.levels;
            EXPECT_EQ(PropertyList::parse(bytes).has_value(), depth.accepted) << form.form << " " << depth.levels;
        }
    }
}

TEST(PlistDepthTest, RefusesReferencesThatLoopBack)
{
    // References are object indexes and 0 is the top object, so each case reaches back to the
    // outermost container, directly or through a second array, a dictionary key or a value.
    const struct
    {
        const char* name;
        QByteArray plist;
    } cases[] = {
        {"array holding itself", binaryPlist({array({0})})},
        {"two arrays holding each other", binaryPlist({array({1}), array({0})})},
        {"dictionary value holding its dictionary", binaryPlist({dictionary({1}, {0}), kString})},
        {"dictionary key holding its dictionary", binaryPlist({dictionary({0}, {1}), kString})},
        {"set holding itself", binaryPlist({QByteArray("\xC1") + bigEndian32(0)})},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(PlistDepth::withinLimit(c.plist, kLimit)) << c.name;
        EXPECT_FALSE(PropertyList::parse(c.plist)) << c.name;
    }
}

// An object shared by many containers is no loop, and is walked once: 200 levels of
// arrays each holding the next level twice would be 2^200 paths otherwise.
TEST(PlistDepthTest, AcceptsSharedObjectsAndStillMeasuresTheirDepth)
{
    const auto diamonds = [](int levels) {
        QList<QByteArray> objects;
        for (int i = 0; i < levels; ++i)
            objects.append(array({quint32(i + 1), quint32(i + 1)}));
        objects.append(kString);
        return binaryPlist(objects);
    };

    // 200 levels pass only if each shared array is walked once; at 257 levels the depth alone
    // makes the check refuse.
    EXPECT_TRUE(PlistDepth::withinLimit(diamonds(200), kLimit));
    EXPECT_FALSE(PlistDepth::withinLimit(diamonds(kLimit + 1), kLimit));
    // Object 2 is finished two levels down, then reached again three levels down.
    const QByteArray sharedShallowFirst = binaryPlist({array({2, 1}), array({2}), array({3}), kString});
    // Object 0 lists 2 before 1, so object 2 is first finished at depth 2. Reached again through
    // object 1, it lies at depth 3, and the limit-2 refusal shows that an object already visited
    // is still measured at its deeper depth.
    EXPECT_TRUE(PlistDepth::withinLimit(sharedShallowFirst, 3));
    EXPECT_FALSE(PlistDepth::withinLimit(sharedShallowFirst, 2));
}

TEST(PlistDepthTest, RefusesMalformedBinaryWithoutReadingOutside)
{
    // array{1} around the string. Header 8 bytes, array 5, string 2, table 8, trailer 32: 55 bytes
    // in all, so the 39-byte cut is one short of a header plus a trailer.
    const QByteArray valid = binaryPlist({array({1}), kString});
    ASSERT_TRUE(PlistDepth::withinLimit(valid, kLimit));
    // From the trailer's start, +6 is the offset size, +7 the reference size, +8 the object count,
    // +16 the top object and +24 the table offset.
    const qsizetype trailer = valid.size() - 32;
    const auto patched = [&](qsizetype at, const QByteArray& bytes) {
        // Copies valid and overwrites in place, keeping its length, so each case differs from
        // valid in one field only.
        return QByteArray(valid).replace(at, bytes.size(), bytes);
    };
    // The array's marker byte, right after the header; its four-byte reference starts at 9.
    const qsizetype arrayAt = 8;
    // 8 + 5 + 2 = 15: the first table entry, which holds the array's offset.
    const qsizetype tableAt = 8 + array({1}).size() + kString.size();

    const struct
    {
        const char* name;
        QByteArray plist;
    } cases[] = {
        {"header only", "bplist00"},
        {"shorter than a trailer", valid.left(39)},
        {"last byte cut", valid.chopped(1)},
        {"offset size 0", patched(trailer + 6, QByteArray(1, 0))},
        {"offset size 9", patched(trailer + 6, "\x09")},
        {"reference size 0", patched(trailer + 7, QByteArray(1, 0))},
        {"no objects", patched(trailer + 8, bigEndian64(0))},
        {"more objects than the table holds", patched(trailer + 8, bigEndian64(3))},
        {"object count overflowing", patched(trailer + 8, bigEndian64(~quint64(0)))},
        {"top object past the last", patched(trailer + 16, bigEndian64(2))},
        {"table past the end", patched(trailer + 24, bigEndian64(~quint64(0)))},
        {"table inside the header", patched(trailer + 24, bigEndian64(4))},
        {"object offset past the table", patched(tableAt, bigEndian32(quint32(valid.size())))},
        {"object offset inside the header", patched(tableAt, bigEndian32(0))},
        {"reference past the last object", patched(arrayAt + 1, bigEndian32(7))},
        {"count larger than the file", patched(arrayAt, "\xA9")},
        {"long count larger than the file", binaryPlist({QByteArray("\xAF\x13") + bigEndian64(~quint64(0)), kString})},
        {"long count not an integer", binaryPlist({QByteArray("\xAF\x51x") + bigEndian32(1), kString})},
        {"long count of 16 bytes", binaryPlist({QByteArray("\xAF\x14") + QByteArray(16, '\0'), kString})},
        {"long count cut by the table", binaryPlist({QByteArray("\xAF\x13\x00")})},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(PlistDepth::withinLimit(c.plist, kLimit)) << c.name;
        EXPECT_FALSE(PropertyList::parse(c.plist)) << c.name;
    }
}

TEST(PlistDepthTest, RefusesMalformedXml)
{
    const QByteArray cases[] = {
        R"(<?xml version="1.0"?><plist version="1.0"><array><string>x</string></plist>)",
        R"(<?xml version="1.0"?><plist version="1.0"><dict></array></plist>)",
        R"(<?xml version="1.0"?><plist version="1.0"><array>)",
        "not a property list",
    };
    // Only the depth check runs here. An unclosed, mismatched or cut-off element, or no XML at
    // all, must be refused.
    for (const QByteArray& xml : cases)
        EXPECT_FALSE(PlistDepth::withinLimit(xml, kLimit)) << xml.constData();
}

TEST(PlistDepthTest, AcceptsOrdinaryPropertyLists)
{
    const QVariantMap info {
        {QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.example.App")},
        {QStringLiteral("CFBundleDocumentTypes"),
         QVariantList {QVariantMap {{QStringLiteral("CFBundleTypeExtensions"),
                                     QVariantList {QStringLiteral("txt"), QStringLiteral("md")}}}}},
        {QStringLiteral("LSMinimumSystemVersion"), QStringLiteral("12.0")},
        {QStringLiteral("NSHighResolutionCapable"), true},
    };
    // Both forms as written by PropertyList::write must pass the check and parse back to the same
    // map, with its nested dictionary and list.
    for (const auto format : {PropertyList::Format::Xml, PropertyList::Format::Binary}) {
        const QByteArray bytes = PropertyList::write(info, format);
        EXPECT_TRUE(PlistDepth::withinLimit(bytes, kLimit));
        const std::optional<QVariant> read = PropertyList::parse(bytes);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->toMap(), info);
    }
    // Comments, a doctype and processing instructions are ordinary XML.
    EXPECT_TRUE(PlistDepth::withinLimit(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<!-- generated -->
<plist version="1.0"><dict><key>a</key><array/></dict></plist>
)",
                                        kLimit));
}

} // namespace

/*
 * Checks how AppImageFile recognises and reads AppImages, using files built by AppImageMaker
 * inside a TestDir. typeOf gives 1 or 2 only for a regular ELF file that carries the image magic,
 * and 0 for anything else. read returns Facts with the type, name, identifier, version and icon
 * taken from the embedded desktop entry. The icon is bounded in size, and a damaged payload still
 * yields Facts named after the file. integrationId is the hex MD5 of the file's URI.
 */
#include "platform/formats/AppImageFile.h"

#include "support/AppImageMaker.h"
#include "support/TestDir.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

TEST(AppImageFileTest, OnlyAnElfFileWithTheMagicIsAnAppImage)
{
    TestDir dir;
    // A type-2 header is the base for several rows below; the "plain elf" row is this header with
    // its two bytes at offset 8 zeroed.
    const QByteArray elf = AppImageMaker::elfHeader(2);
    // Each row is a file name, its bytes and the type typeOf must give. A type-3 header, a plain
    // ELF, a non-ELF script, a header cut to 10 bytes and an empty file all give 0.
    const struct
    {
        const char* name;
        QByteArray content;
        int type;
    } rows[] = {
        {"type2", elf, 2},
        {"type1", AppImageMaker::elfHeader(1), 1},
        {"type3", AppImageMaker::elfHeader(3), 0},
        {"plain elf", QByteArray(elf).replace(8, 2, QByteArray(2, '\0')), 0},
        {"script", QByteArray("#!/bin/sh\nAI\x02 exit 0\n"), 0},
        {"short", elf.left(10), 0},
        {"empty", QByteArray(), 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AppImageFile::typeOf(dir.createFile(QString::fromLatin1(row.name), row.content)), row.type) << row.name;
    // A link to the valid type-2 file still gives 0, so the file at the given path is examined
    // itself and not its target.
    EXPECT_EQ(AppImageFile::typeOf(dir.createSymlink(dir.path(QStringLiteral("type2")), QStringLiteral("link"))), 0)
        << "links are not followed";
    EXPECT_EQ(AppImageFile::typeOf(dir.createDir(QStringLiteral("folder"))), 0);
    EXPECT_EQ(AppImageFile::typeOf(dir.path(QStringLiteral("missing"))), 0);
    // read gives no Facts at all for a file whose type is 0, such as the script.
    EXPECT_EQ(AppImageFile::read(dir.path(QStringLiteral("script"))), std::nullopt);
}

// Name, identifier and version from the embedded entry, the icon from .DirIcon (a
// link inside the image), for both image types.
TEST(AppImageFileTest, ReadsTheEmbeddedEntryAndIcon)
{
    TestDir dir;
    AppImageMaker::writeTree(dir, QStringLiteral("tree"), QStringLiteral("org.example.Foo"), QStringLiteral("Foo Tool"),
                             QStringLiteral("1.2.3"));
    ASSERT_TRUE(AppImageMaker::make(dir.path(QStringLiteral("tree")), dir.path(QStringLiteral("Foo.AppImage"))));
    // Both image types are built from the same tree, so the loop expects identical entry facts and
    // differs only in the type.
    ASSERT_TRUE(AppImageMaker::makeType1(dir.path(QStringLiteral("tree")), dir.path(QStringLiteral("Old.AppImage"))));

    for (const auto& [file, type] : {std::pair{"Foo.AppImage", 2}, std::pair{"Old.AppImage", 1}}) {
        const std::optional<AppImageFile::Facts> facts = AppImageFile::read(dir.path(QString::fromLatin1(file)));
        ASSERT_TRUE(facts) << file;
        EXPECT_EQ(facts->type, type);
        EXPECT_EQ(facts->name, QStringLiteral("Foo Tool"));
        EXPECT_EQ(facts->identifier, QStringLiteral("org.example.Foo"));
        EXPECT_EQ(facts->version, QStringLiteral("1.2.3"));
        // The icon writeTree puts in the tree by default is expected to come out 48 by 48 with a
        // red top-left pixel.
        EXPECT_EQ(facts->icon.size(), QSize(48, 48)) << file;
        EXPECT_EQ(facts->icon.pixelColor(0, 0), QColor(Qt::red));
    }
}

// Without .DirIcon the icon the entry names is used; a large icon is scaled down, one
// past the pixel bound is not decoded; without an entry the file's name stands.
TEST(AppImageFileTest, IconsAreBoundedAndADamagedImageKeepsItsFileName)
{
    TestDir dir;
    // Builds an image whose entry name and file name are both `name` and whose icon is `side`
    // pixels square. When dirIcon is false, .DirIcon is deleted first. Returns read's Facts, or
    // default Facts if read fails.
    const auto make = [&](const QString& name, int side, bool dirIcon) {
        const QString tree = QStringLiteral("tree-") + name;
        AppImageMaker::writeTree(dir, tree, QStringLiteral("org.example.") + name, name, {}, side);
        if (!dirIcon)
            QFile::remove(dir.path(tree + QStringLiteral("/.DirIcon")));
        AppImageMaker::make(dir.path(tree), dir.path(name + QStringLiteral(".AppImage")));
        return AppImageFile::read(dir.path(name + QStringLiteral(".AppImage"))).value_or(AppImageFile::Facts());
    };
    EXPECT_EQ(make(QStringLiteral("Named"), 32, false).icon.size(), QSize(32, 32));
    // A 600-pixel icon comes back scaled down to 128 by 128.
    EXPECT_EQ(make(QStringLiteral("Large"), 600, true).icon.size(), QSize(128, 128));
    // A 2000-pixel icon is past the decode bound, so it gives a null icon while the rest of the
    // Facts are still read.
    EXPECT_TRUE(make(QStringLiteral("Huge"), 2000, true).icon.isNull());
    EXPECT_EQ(make(QStringLiteral("Huge"), 2000, true).name, QStringLiteral("Huge"));

    // A valid type-2 header followed by 4096 filler bytes has no readable payload. read still
    // answers with type 2 and with the file name minus ".AppImage" as the name. The version is not
    // parsed out of "1.0" in the name.
    const QString damaged = dir.createFile(QStringLiteral("Broken-1.0-x86_64.AppImage"),
                                           AppImageMaker::elfHeader(2) + QByteArray(4096, 'z'));
    const std::optional<AppImageFile::Facts> facts = AppImageFile::read(damaged);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->type, 2);
    EXPECT_EQ(facts->name, QStringLiteral("Broken-1.0-x86_64"));
    EXPECT_TRUE(facts->identifier.isEmpty());
    EXPECT_TRUE(facts->version.isEmpty());
}

// The id is the one desktop integration puts in the names of what it writes: the
// MD5 of the file's URI.
TEST(AppImageFileTest, IntegrationIdIsTheMd5OfTheFilesUri)
{
    TestDir dir;
    const QString path = AppImageMaker::app(dir, QStringLiteral("Foo.AppImage"), QStringLiteral("org.example.Foo"),
                                            QStringLiteral("Foo"), {});
    const QByteArray md5 = QCryptographicHash::hash("file://" + QFile::encodeName(path), QCryptographicHash::Md5);
    EXPECT_EQ(AppImageFile::integrationId(path), QString::fromLatin1(md5.toHex()));
}

} // namespace

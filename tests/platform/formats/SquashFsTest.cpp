#include "platform/formats/SquashFs.h"

#include "support/AppImageMaker.h"
#include "support/SquashBuilder.h"
#include "support/TestDir.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

QByteArray squashNoise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// An image held in memory, behind a few bytes that stand for the ELF part.
struct OpenedSquash
{
    explicit OpenedSquash(const QByteArray& image)
        : bytes("ELF!" + image)
        , buffer(&bytes)
    {
        buffer.open(QIODevice::ReadOnly);
        fs = SquashFs::open(buffer, 4);
    }

    QByteArray bytes;
    QBuffer buffer;
    std::optional<SquashFs> fs;
};

class SquashFsTest : public ::testing::TestWithParam<const char*>
{
};

// Files across several blocks with a fragment tail, links relative and absolute, and
// links that try to leave the image or loop.
TEST_P(SquashFsTest, ReadsNamesFilesAndLinksOnlyInsideTheImage)
{
    const QByteArray big = squashNoise(300000);
    TestDir tree;
    tree.createFile(QStringLiteral("root/app.desktop"), QByteArray("[Desktop Entry]\nName=A\n"));
    tree.createFile(QStringLiteral("root/usr/share/big.bin"), big);
    tree.createFile(QStringLiteral("root/etc/hostname"), QByteArray("inside"));
    tree.createDir(QStringLiteral("root/empty"));
    tree.createSymlink(QStringLiteral("usr/share/big.bin"), QStringLiteral("root/rel"));
    tree.createSymlink(QStringLiteral("/usr/share/big.bin"), QStringLiteral("root/abs"));
    tree.createSymlink(QStringLiteral("../../../../etc/hostname"), QStringLiteral("root/escape"));
    tree.createSymlink(QStringLiteral("loop2"), QStringLiteral("root/loop1"));
    tree.createSymlink(QStringLiteral("loop1"), QStringLiteral("root/loop2"));

    const OpenedSquash image(AppImageMaker::squashfs(tree.path(QStringLiteral("root")), QString::fromLatin1(GetParam())));
    ASSERT_TRUE(image.fs);
    QStringList names = image.fs->rootNames().value_or(QStringList());
    names.sort();
    EXPECT_EQ(names.join(u' '), QStringLiteral("abs app.desktop empty escape etc loop1 loop2 rel usr"));

    const qint64 limit = 1 << 20;
    EXPECT_EQ(image.fs->readFile(QStringLiteral("app.desktop"), limit), QByteArray("[Desktop Entry]\nName=A\n"));
    for (const char* path : {"usr/share/big.bin", "rel", "abs", "usr/./share/../share/big.bin"})
        EXPECT_EQ(image.fs->readFile(QString::fromLatin1(path), limit), big) << path;
    EXPECT_EQ(image.fs->readFile(QStringLiteral("escape"), limit), QByteArray("inside"))
        << "a link climbs no higher than the image's root";
    EXPECT_EQ(image.fs->readFile(QStringLiteral("usr/share/big.bin"), big.size() - 1), std::nullopt);
    for (const char* path : {"loop1", "empty", "missing", "app.desktop/x", ""})
        EXPECT_EQ(image.fs->readFile(QString::fromLatin1(path), limit), std::nullopt) << path;
}

INSTANTIATE_TEST_SUITE_P(Compressors, SquashFsTest, ::testing::Values("gzip", "xz", "zstd"));

// A sparse file of 64 MiB packs into a few bytes: it is refused by its stated size,
// before anything is decompressed; a small sparse file reads as zeros.
TEST(SquashFsLimits, AHugeFileInATinyImageIsRefusedBeforeItIsRead)
{
    TestDir tree;
    for (const auto& [name, size] : {std::pair{"huge", qint64(64) << 20}, std::pair{"zeros", qint64(300000)}}) {
        QFile file(tree.createFile(QStringLiteral("root/") + QLatin1String(name)));
        ASSERT_TRUE(file.resize(size));
    }
    const OpenedSquash image(AppImageMaker::squashfs(tree.path(QStringLiteral("root"))));
    ASSERT_TRUE(image.fs);
    EXPECT_LT(image.bytes.size(), 64 * 1024);
    EXPECT_EQ(image.fs->readFile(QStringLiteral("huge"), 2 << 20), std::nullopt);
    EXPECT_EQ(image.fs->readFile(QStringLiteral("zeros"), 2 << 20), QByteArray(300000, '\0'));
}

// Every single byte of a small image changed, and the image cut at many lengths: the
// reader answers or gives nothing, and never reads outside what it was given (the
// sanitizer build checks that).
TEST(SquashFsLimits, NoChangedByteOrCutCrashesTheReader)
{
    TestDir tree;
    AppImageMaker::writeTree(tree, QStringLiteral("root"), QStringLiteral("org.example.Damaged"),
                             QStringLiteral("Damaged"), QStringLiteral("1"));
    const QByteArray image = AppImageMaker::squashfs(tree.path(QStringLiteral("root")));
    ASSERT_FALSE(image.isEmpty());
    const auto exercise = [](const QByteArray& bytes) {
        const OpenedSquash opened(bytes);
        if (!opened.fs)
            return;
        for (const QString& name : opened.fs->rootNames().value_or(QStringList()))
            opened.fs->readFile(name, 1 << 20);
    };
    for (qsizetype at = 0; at < image.size(); ++at) {
        QByteArray changed = image;
        changed[at] = char(changed[at] ^ 0x5a);
        exercise(changed);
    }
    for (qsizetype length = 0; length < image.size(); length += 61)
        exercise(image.left(length));
    SUCCEED();
}

// Images built field by field: a sound tree with a fragment tail and a link that
// climbs out and back into a folder it passed, both forms of folders and files.
TEST(SquashFsBuilt, ReadsWhatTheBuilderWrote)
{
    for (const bool extended : {false, true}) {
        SquashBuilder image;
        const int usr = image.dir();
        const int bin = image.dir();
        image.inodes[usr].extended = extended;
        image.enter(0, QStringLiteral("usr"), usr);
        image.enter(usr, QStringLiteral("bin"), bin);
        const QByteArray content = QByteArray("0123456789").repeated(1000);
        const int tool = image.file(content, true);
        image.inodes[tool].extended = extended;
        image.enter(bin, QStringLiteral("tool"), tool);
        image.enter(bin, QStringLiteral("again"), image.link("../../usr/bin/tool"));
        const OpenedSquash opened(image.build());
        ASSERT_TRUE(opened.fs);
        EXPECT_EQ(opened.fs->rootNames(), QStringList{QStringLiteral("usr")});
        EXPECT_EQ(opened.fs->readFile(QStringLiteral("usr/bin/tool"), 1 << 20), content);
        EXPECT_EQ(opened.fs->readFile(QStringLiteral("usr/bin/again"), 1 << 20), content);
    }
}

// A folder whose entry is the folder itself (or its parent) ends the walk that meets
// it again, and listings read from the cache still count, so walking back and forth
// through ".." cannot list a wide folder without end.
TEST(SquashFsBuilt, DirectoryLoopsAndRepeatedListingsEndTheWalk)
{
    SquashBuilder image;
    const int sub = image.dir();
    image.enter(0, QStringLiteral("sub"), sub);
    image.enter(0, QStringLiteral("self"), 0);
    image.enter(sub, QStringLiteral("up"), 0);
    image.enter(0, QStringLiteral("file"), image.file("content"));
    const OpenedSquash loop(image.build());
    ASSERT_TRUE(loop.fs);
    EXPECT_EQ(loop.fs->readFile(QStringLiteral("file"), 100), QByteArray("content"));
    for (const char* path : {"self/file", "sub/up/file", "self/self/self/file"})
        EXPECT_EQ(loop.fs->readFile(QString::fromLatin1(path), 100), std::nullopt) << path;

    SquashBuilder wide;
    wide.inodes[0].extended = true; // a listing past 64 KiB
    const int filler = wide.file("f");
    for (int i = 0; i < 5000; ++i)
        wide.enter(0, QStringLiteral("entry%1").arg(i), filler);
    const int folder = wide.dir();
    wide.enter(0, QStringLiteral("d"), folder);
    wide.enter(0, QStringLiteral("file"), wide.file("content"));
    const OpenedSquash repeated(wide.build());
    ASSERT_TRUE(repeated.fs);
    EXPECT_EQ(repeated.fs->readFile(QStringLiteral("d/../file"), 100), QByteArray("content"));
    EXPECT_EQ(repeated.fs->readFile(QStringLiteral("d/..").repeated(40) + QStringLiteral("/file"), 100), std::nullopt);
}

// The hostile image of the bench: the reader gives up on the looping links and keeps
// what it could read.
TEST(SquashFsBuilt, TheDirectoryLoopImageGivesItsEntryAndNoIcon)
{
    const OpenedSquash opened(SquashBuilder::directoryLoop(2000).build());
    ASSERT_TRUE(opened.fs);
    EXPECT_TRUE(opened.fs->readFile(QStringLiteral("loop.desktop"), 4096));
    for (const char* name : {".DirIcon", "icon.png", "icon"})
        EXPECT_EQ(opened.fs->readFile(QString::fromLatin1(name), 1 << 20), std::nullopt) << name;
}

} // namespace

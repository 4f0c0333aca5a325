/*
 * Checks that a LargeFile's kind follows the last extension of its file name in any letter case,
 * that FileKind's raw values come in a fixed order, and that fromRawValue matches case exactly. It
 * also checks that LargeFile::isManagedLibrary accepts certain bundle extensions. Each LargeFile
 * gets only its url set to a local path, so the results depend on the name alone.
 */
#include "cleanup/FileKind.h"
#include "cleanup/LargeFile.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// One row of the extension table: a file name placed under /data/ and the kind it must be
// classified as.
struct KindCase
{
    const char* name;
    FileKind::Case kind;
};

class FileKindByExtension : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(FileKindByExtension, ClassifiesTheLowerCasedExtension)
{
    LargeFile file;
    file.url = QUrl::fromLocalFile(QStringLiteral("/data/") + GetParam().name);
    // Comparing rawValue strings lets a failure print readable text, and the streamed name tells
    // which row failed.
    EXPECT_EQ(file.kind().rawValue(), FileKind(GetParam().kind).rawValue()) << GetParam().name;
}

// The rows cover mixed case ("Clip.MOV", "take.WAV") and a double extension where only the last
// part counts ("src.tar.gz" is an archive). They also cover unknown extensions, a name with no
// dot, and ".mp4", a name that is only a dot and an extension, which must still be other.
INSTANTIATE_TEST_SUITE_P(Names, FileKindByExtension,
                         ::testing::Values(KindCase{"Clip.MOV", FileKind::video}, KindCase{"film.mkv", FileKind::video},
                                           KindCase{"song.mp3", FileKind::audio}, KindCase{"take.WAV", FileKind::audio},
                                           KindCase{"photo.JPG", FileKind::image}, KindCase{"scan.tiff", FileKind::image},
                                           KindCase{"backup.zip", FileKind::archive},
                                           KindCase{"src.tar.gz", FileKind::archive},
                                           KindCase{"data.7z", FileKind::archive},
                                           KindCase{"Setup.dmg", FileKind::diskImage},
                                           KindCase{"linux.iso", FileKind::diskImage},
                                           KindCase{"Tool.pkg", FileKind::diskImage},
                                           KindCase{"Xcode.xip", FileKind::diskImage},
                                           KindCase{"disk.img", FileKind::diskImage},
                                           KindCase{"notes.txt", FileKind::other},
                                           KindCase{"blob.qqqzzz", FileKind::other},
                                           KindCase{"README", FileKind::other},
                                           KindCase{".mp4", FileKind::other}),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes '_': "src.tar.gz" gives "src_tar_gz" and
                             // ".mp4" gives "_mp4".
                             QString name = QString::fromLatin1(info.param.name);
                             for (QChar& c : name) {
                                 if (!c.isLetterOrNumber())
                                     c = u'_';
                             }
                             return name.toStdString();
                         });

TEST(FileKindTest, RawValuesInChipOrder)
{
    QStringList raw;
    for (const FileKind kind : FileKind::allCases())
        raw.append(kind.rawValue());
    // The list opens with "All" before the concrete kinds, so allCases carries a catch-all entry
    // as well, and the order checked here is the order of allCases.
    EXPECT_EQ(raw, QStringList({"All", "Videos", "Audio", "Images", "Archives", "Installers", "Other"}));
    // For diskImage, id() gives the same text as its raw value.
    EXPECT_EQ(FileKind(FileKind::diskImage).id(), QStringLiteral("Installers"));
}

TEST(FileKindTest, FromRawValueIsCaseSensitive)
{
    // ASSERT stops the test here if the lookup is empty, so the dereference below never reads an
    // empty optional.
    ASSERT_TRUE(FileKind::fromRawValue("Installers"));
    EXPECT_EQ(*FileKind::fromRawValue("Installers"), FileKind::diskImage);
    // A lower-cased raw value and an empty string both give no value.
    EXPECT_FALSE(FileKind::fromRawValue("installers"));
    EXPECT_FALSE(FileKind::fromRawValue(""));
}

TEST(LargeFileTest, ManagedLibrariesByExtension)
{
    const auto managed = [](const char* name) {
        LargeFile file;
        file.url = QUrl::fromLocalFile(QStringLiteral("/Users/me/") + name);
        return file.isManagedLibrary();
    };
    for (const char* name : {"Photos.photoslibrary", "Music.musicLibrary", "TV.tvlibrary", "Movie.imovielibrary",
                             "Cut.fcpbundle", "Song.LOGICX"})
        EXPECT_TRUE(managed(name)) << name;
    // The bare name "photoslibrary" has no dot and is rejected, so the match needs an extension
    // and not just the name.
    for (const char* name : {"VM.sparsebundle", "Song.band", "film.mov", "photoslibrary"})
        EXPECT_FALSE(managed(name)) << name;
}

} // namespace

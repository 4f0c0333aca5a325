/*
 * Checks how a file's name decides its FileKind and whether it is a managed library, and that the
 * kinds' raw values come in a fixed order and parse back only when spelled exactly. The
 * parameterised suite builds a LargeFile whose URL is a local path under /data/ and compares its
 * kind with the expected case by raw value.
 */
#include "largefiles/LargeFile.h"
#include "support/QtPrinters.h"
#include "util/FileKind.h"

#include <gtest/gtest.h>

namespace {

// One row of the parameterised suite: a bare file name and the kind that name should give.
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
    file.url = QUrl::fromLocalFile(QStringLiteral("/data/") + QLatin1String(GetParam().name));
    // Both sides go through rawValue, so the expected case is wrapped in a FileKind first; the
    // name is streamed so a failing row says which file it was.
    EXPECT_EQ(file.kind().rawValue(), FileKind(GetParam().kind).rawValue()) << GetParam().name;
}

// Uppercase extensions such as MOV, WAV and JPG expect the same kind as lowercase ones; a name
// with no dot, a name that is only a leading-dot extension (.mp4) and an unknown extension all
// expect other.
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
                         [](const ::testing::TestParamInfo<KindCase>& row) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes '_': "src.tar.gz" names its test src_tar_gz
                             // and ".mp4" names it _mp4.
                             QString name = QString::fromLatin1(row.param.name);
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
    // The order of allCases is pinned, with All first and the diskImage case spelled Installers.
    EXPECT_EQ(raw, QStringList({QStringLiteral("All"), QStringLiteral("Videos"), QStringLiteral("Audio"),
                                QStringLiteral("Images"), QStringLiteral("Archives"),
                                QStringLiteral("Installers"), QStringLiteral("Other")}));
    EXPECT_EQ(FileKind(FileKind::diskImage).id(), QStringLiteral("Installers"));
}

TEST(FileKindTest, FromRawValueIsCaseSensitive)
{
    ASSERT_TRUE(FileKind::fromRawValue(QStringLiteral("Installers")));
    EXPECT_EQ(*FileKind::fromRawValue(QStringLiteral("Installers")), FileKind::diskImage);
    // Lowercase spelling and the empty string give no kind.
    EXPECT_FALSE(FileKind::fromRawValue(QStringLiteral("installers")));
    EXPECT_FALSE(FileKind::fromRawValue(QStringLiteral("")));
}

TEST(LargeFileTest, ManagedLibrariesByExtension)
{
    const auto managed = [](const char* name) {
        LargeFile file;
        file.url = QUrl::fromLocalFile(QStringLiteral("/Users/me/") + QLatin1String(name));
        return file.isManagedLibrary();
    };
    // Song.LOGICX shows that the extension is matched whatever its case.
    for (const char* name : {"Photos.photoslibrary", "Music.musicLibrary", "TV.tvlibrary", "Movie.imovielibrary",
                             "Cut.fcpbundle", "Song.LOGICX"})
        EXPECT_TRUE(managed(name)) << name;
    // A bare "photoslibrary" with no dot is not a library, so only the extension counts, not the
    // whole name.
    for (const char* name : {"VM.sparsebundle", "Song.band", "film.mov", "photoslibrary"})
        EXPECT_FALSE(managed(name)) << name;
}

} // namespace

#include "platform/files/FileDescriptor.h"
#include "platform/formats/PngChunks.h"
#include "support/Forked.h"
#include "support/HostilePicture.h"
#include "support/TestDir.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray deflatedText(const QByteArray& type, int bytes)
{
    const QByteArray head = type == "zTXt" ? QByteArrayLiteral("Comment\0\0") : QByteArrayLiteral("XML:com.adobe.xmp\0\1\0en\0\0");
    return head + deflatedLetters(bytes);
}

// An icon of `count` entries that all hold `picture`, stored once.
QByteArray iconRepeating(const QByteArray& picture, int count)
{
    QByteArray icon = iconHolding(QList<QByteArray>(count));
    for (int i = 0; i < count; ++i)
        qToLittleEndian(quint32(picture.size()), icon.data() + 6 + 16 * i + 8);
    return icon + picture;
}

// A PNG whose header says `width` × `height` pixels (its image data holds one).
QByteArray pngSized(quint32 width, quint32 height)
{
    QByteArray png = pngWith({});
    const qsizetype size = png.indexOf("IHDR") + 4;
    qToBigEndian(width, png.data() + size);
    qToBigEndian(height, png.data() + size + 4);
    return png;
}

// What the check reads in `bytes`.
std::optional<PngChunks::Checked> checkedBytes(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    return buffer.open(QIODevice::ReadOnly) ? PngChunks::check(buffer) : std::nullopt;
}

// An icon's bitmap entry: its header (40 bytes) saying `width` × `height`, the
// height counting the mask's rows too.
QByteArray bitmapSized(qint32 width, qint32 height)
{
    QByteArray header(40, '\0');
    qToLittleEndian(qint32(40), header.data());
    qToLittleEndian(width, header.data() + 4);
    qToLittleEndian(height, header.data() + 8);
    return header;
}

// `icon` with its first entry saying `width` × `height` (0 for 256, or the
// bitmap's own).
QByteArray withFirstEntrySaying(QByteArray icon, quint8 width, quint8 height)
{
    icon[6] = char(width);
    icon[7] = char(height);
    return icon;
}

// How many bytes this thread has read from files so far.
qint64 bytesReadByThisThread()
{
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray counts = io.read(4096);
    const qsizetype at = counts.indexOf("rchar: ");
    return at < 0 ? -1 : counts.mid(at + 7, counts.indexOf('\n', at) - at - 7).toLongLong();
}

TEST(PngChunksTest, APngOrIconIsReadOnlyWhenItsChunksFitTheFileAndItsTextTheLimit)
{
    const QByteArray picture = pngWith({{"tEXt", QByteArrayLiteral("Software\0gnome-screenshot")}});
    const QByteArray claiming = pngClaimingText(1'700'000'000);
    // Image data chunks of no length after the first: with IHDR, tEXt, IDAT and IEND,
    // as many chunks as a walk takes, then one more.
    const QByteArray emptyImageData = pngChunk("IDAT", {});
    const QByteArray asManyChunksAsAllowed = withChunksAfterImageData(picture, emptyImageData.repeated(PngChunks::maxChunks - 4));
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool picture;       // within bounds for a decoder
        bool headerAndText; // for a reader of the header and text only
    } cases[] = {
        {"a picture with its text", picture, true, true},
        {"no PNG", "GIF89a and more", true, true},
        {"a file cut short in its image data", picture.left(picture.indexOf("IEND") - 8), true, true},
        {"a file cut short in a text chunk", picture.left(picture.indexOf("tEXt") + 10), false, false},
        {"a text chunk claiming 1.7 GB", claiming, false, false},
        {"a text chunk claiming more than the file holds", pngClaimingText(quint32(picture.size())), false, false},
        {"one after the image data claiming 1.7 GB", withChunksAfterImageData(picture, textChunkClaiming(1'700'000'000)), false, true},
        {"8 MB of compressed text", pngWithCompressedText(1), true, true},
        {"three times as much", pngWithCompressedText(3), false, false},
        {"international text, compressed", pngWith({{"iTXt", deflatedText("iTXt", 7'900'000)}}), true, true},
        {"more of it than the limit", pngWith({{"iTXt", deflatedText("iTXt", 7'900'000)},
                                                {"iTXt", deflatedText("iTXt", 7'900'000)},
                                                {"zTXt", deflatedText("zTXt", 2'000'000)}}), false, false},
        {"plain text past the limit", pngWith({{"tEXt", QByteArrayLiteral("Comment\0") + QByteArray(PngChunks::maxTextBytes, 'a')}}), false, false},
        {"a compressed text zlib cannot read", pngWith({{"zTXt", QByteArrayLiteral("Comment\0\0not zlib")}}), true, true},
        {"as many chunks as a walk takes", asManyChunksAsAllowed, true, true},
        {"one more, after the image data", withChunksAfterImageData(asManyChunksAsAllowed, emptyImageData), false, true},
        {"an icon holding a PNG", iconHolding({picture}), true, true},
        {"an icon holding one whose text claims 1.7 GB", iconHolding({claiming}), false, false},
        {"a cursor holding it", iconHolding({claiming}, 2), false, false},
        {"it in an icon's second entry", iconHolding({picture, claiming}), false, false},
        {"three icon entries whose text passes the limit together", iconHolding(QList<QByteArray>(3, pngWithCompressedText(1))), false, false},
        {"an icon entry past the end of the file", iconHolding({picture}).chopped(1), false, false},
        {"an icon listing more entries than it holds", [&] {
             QByteArray icon = iconHolding({picture});
             qToLittleEndian(quint16(4096), icon.data() + 4);
             return icon;
         }(), false, false},
        {"what Qt's icon reader does not take for an icon (33 bits a pixel)", [&] {
             QByteArray icon = iconHolding({claiming});
             qToLittleEndian(quint16(33), icon.data() + 12);
             return icon;
         }(), true, true},
    };
    TestDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = "before" + c.bytes;
        QBuffer buffer(&bytes);
        QFile file(dir.createFile(QStringLiteral("picture"), bytes));
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly) && FileDescriptor::openInto(file, FileStatus::Links::notFollowed));
        for (QIODevice* device : {static_cast<QIODevice*>(&buffer), static_cast<QIODevice*>(&file)}) {
            ASSERT_TRUE(device->seek(6));
            EXPECT_EQ(PngChunks::withinBounds(*device), c.picture);
            EXPECT_EQ(PngChunks::withinBounds(*device, PngChunks::Reading::headerAndText), c.headerAndText);
            EXPECT_EQ(device->pos(), 6);
        }
    }
}

// Qt's icon reader decodes a PNG entry at the PNG's own size, whatever the icon's
// directory says, and a bitmap entry at the directory's, or its header's where that
// says 0: the check finds the largest picture an icon's entries decode to.
TEST(PngChunksTest, AnIconIsFoundAtThePictureItsEntriesDecodeTo)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        QSize iconPicture;
    } cases[] = {
        {"a PNG, no icon", pngSized(5000, 5000), QSize()},
        {"an entry saying 16 × 16 holding a PNG of 5,000 × 5,000", iconHolding({pngSized(5000, 5000)}), QSize(5000, 5000)},
        {"a cursor holding it", iconHolding({pngSized(5000, 5000)}, 2), QSize(5000, 5000)},
        {"the largest of three entries", iconHolding({pngSized(40, 30), pngSized(300, 200), bitmapSized(64, 128)}),
         QSize(300, 200)},
        {"a bitmap entry, at what the directory says", iconHolding({bitmapSized(200, 400)}), QSize(16, 16)},
        {"one whose directory says 0, at its header's", withFirstEntrySaying(iconHolding({bitmapSized(200, 400)}), 0, 0),
         QSize(200, 200)},
        {"one whose header says more than 256 a side, which Qt does not decode",
         withFirstEntrySaying(iconHolding({bitmapSized(5000, 10000)}), 0, 0), QSize()},
        {"one whose header says fewer than none", withFirstEntrySaying(iconHolding({bitmapSized(-200, 400)}), 0, 0), QSize()},
        {"a PNG of more pixels a side than a picture holds", iconHolding({pngSized(0x80000000, 16)}), QSize()},
        {"a PNG of none", iconHolding({pngSized(0, 16)}), QSize()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PngChunks::Checked> checked = checkedBytes(c.bytes);
        ASSERT_TRUE(checked);
        EXPECT_EQ(checked->iconPicture, c.iconPicture);
        EXPECT_EQ(checked->decodedSize(QSize(16, 16)), c.iconPicture.isValid() ? c.iconPicture : QSize(16, 16));
    }
}

// The header's depth, interlacing, colours and alpha, which tell how Qt decodes the
// picture; for an icon, of any PNG among its entries.
TEST(PngChunksTest, TellsAPicturesDepthInterlacingAndColours)
{
    // A transparent colour, in a tRNS chunk after the header (of 13 bytes, at 8).
    const auto withTransparency = [](QByteArray png) { return png.insert(8 + 25, pngChunk("tRNS", QByteArray(6, '\0'))); };
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool deep;
        bool interlaced;
        bool narrow;
        bool alpha;
    } cases[] = {
        {"RGBA, 8 bits a sample", zeroPng(16, 16, 6, 8), false, false, false, true},
        {"RGB, 16 bits a sample", zeroPng(16, 16, 2, 16), true, false, false, false},
        {"RGB with a transparent colour", withTransparency(zeroPng(16, 16, 2, 8)), false, false, false, true},
        {"grey, interlaced", zeroPng(16, 16, 0, 8, true), false, true, true, false},
        {"a palette", zeroPng(16, 16, 3, 8), false, false, true, false},
        {"grey with alpha", zeroPng(16, 16, 4, 8), false, false, false, true},
        {"an icon with an entry of 16 bits among others", iconHolding({zeroPng(32, 32, 2, 8), zeroPng(16, 16, 6, 16)}), true,
         false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PngChunks::Checked> checked = checkedBytes(c.bytes);
        ASSERT_TRUE(checked);
        EXPECT_EQ(checked->deep, c.deep);
        EXPECT_EQ(checked->interlaced, c.interlaced);
        EXPECT_EQ(checked->narrow, c.narrow);
        EXPECT_EQ(checked->alpha, c.alpha);
    }
}

// A file's chunks are read by position, around their headers: through QFile's
// buffer, each seek past it read 16 KB more, and the check read nearly all of a large
// picture, even for a reader that takes only its header and text. An icon whose
// entries all hold that picture costs little more than the picture.
TEST(PngChunksTest, AFileIsReadAroundItsChunkHeadersOnly)
{
    const QByteArray imageData = pngChunk("IDAT", QByteArray(1024 * 1024, 'x'));
    const QByteArray picture = withChunksAfterImageData(pngWith({}), imageData.repeated(8));
    const QByteArray denser = withChunksAfterImageData(pngWith({}), pngChunk("IDAT", QByteArray(100'000, 'x')).repeated(8));
    const QByteArray icon = iconRepeating(denser, 500);
    TestDir dir;
    const auto bytesReadChecking = [&](const QByteArray& bytes, PngChunks::Reading reading) {
        QFile file(dir.createFile(QStringLiteral("large"), bytes));
        EXPECT_TRUE(FileDescriptor::openInto(file, FileStatus::Links::notFollowed));
        const qint64 before = bytesReadByThisThread();
        EXPECT_TRUE(PngChunks::withinBounds(file, reading));
        return bytesReadByThisThread() - before;
    };
    EXPECT_LT(bytesReadChecking(picture, PngChunks::Reading::picture), picture.size() / 4);
    EXPECT_LT(bytesReadChecking(picture, PngChunks::Reading::headerAndText), 8 * 1024);
    EXPECT_LT(bytesReadChecking(icon, PngChunks::Reading::picture), 3 * icon.size());
}

} // namespace

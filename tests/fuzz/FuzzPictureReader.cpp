#include "FuzzInput.h"

#include "platform/desktop/DecoderMemory.h"
#include "platform/formats/DecodingBudget.h"
#include "platform/formats/PictureReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

// Any bytes, as a file on the user's disk read by the checked picture reader as a photo
// is (within the decoding budget, at a thumbnail's size) and as an icon is (an SVG may
// be drawn), and as bytes held in memory (an AppImage's icon).

namespace {

QString pictureFile(const QByteArray& bytes)
{
    static QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("picture")));
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    return file.fileName();
}

} // namespace

// clang 14's LeakSanitizer now and then crashes reading the thread-local storage that
// libraries hand out as they run, so it reads none here (see FuzzPicture.cpp).
extern "C" const char* __lsan_default_options()
{
    return "use_tls=0";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libglib-2.0.so\nleak:add_to_global_resize\n";
}

// As the app does before any thread starts.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    DecoderMemory::bound();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const QString path = pictureFile(bytes);
    static DecodingBudget budget(PictureLimit::decodingBudget);
    PictureReader(path).readWithin(QSize(512, 512), &budget);
    PictureReader::Options icon;
    icon.use = PictureReader::Use::icon;
    icon.largestSide = 4096;
    PictureReader(path, icon).readWithin(QSize(256, 256));
    icon.largestSide = 1024;
    PictureReader(QByteArray(bytes.constData(), bytes.size()), icon).readWithin(QSize(128, 128));
    return 0;
}

#include "FuzzInput.h"

#include "photos/PhotoAnalysis.h"
#include "imaging/PictureAgreement.h"
#include "platform/formats/DecodingBudget.h"
#include "platform/desktop/DecoderMemory.h"
#include "platform/formats/PictureLimit.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdlib>

// Any bytes, as a picture file on the user's disk read the two ways the photo analysis
// reads one: for its thumbnail and prints, then for its detail, which is compared with
// itself and with a copy of the picture moved and cropped a little.

namespace {

// The file the input is written to, in a folder of this run's own: the analysis reads
// pictures by their path, through the same checks as any file of the user's.
QUrl pictureFile(const QByteArray& bytes)
{
    static QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("picture")));
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    return QUrl::fromLocalFile(file.fileName());
}

// The picture less a thirtieth of its width and height at the top left and a fiftieth
// at the bottom right: the same scene, moved and cropped as a second shot might be.
QImage movedAndCropped(const QImage& picture)
{
    const int left = picture.width() / 30, top = picture.height() / 30;
    return picture.copy(left, top, picture.width() - left - picture.width() / 50,
                        picture.height() - top - picture.height() / 50);
}

PictureAgreement::Detail detailOf(const QImage& upright, bool paper)
{
    PictureAgreement::Detail detail = PictureAgreement::detailOf(PictureAgreement::greyOf(upright));
    detail.paper = paper;
    return detail;
}

} // namespace

// clang 14's LeakSanitizer now and then crashes reading the thread-local storage that
// libraries hand out as they run (OpenCV's among them), so it reads none here: with
// fewer places to find pointers in it can only report more, never miss a leak. What
// only thread-local storage holds then looks leaked: glib's and the dynamic loader's.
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
    const QUrl url = pictureFile(fuzzBytes(data, size));
    static DecodingBudget budget(PictureLimit::decodingBudget);
    const std::optional<AnalyzedPhoto> photo = PhotoAnalysis::analyzeOne(url, budget).photo;
    const QImage upright = PhotoAnalysis::uprightPicture(url, PictureAgreement::detailSide, budget);
    const bool paper = photo && !photo->paper.empty();
    const PictureAgreement::Detail detail = detailOf(upright, paper);
    if (detail.isEmpty())
        return 0;
    PictureAgreement::compare(detail, detail);
    PictureAgreement::compare(detail, detailOf(movedAndCropped(upright), paper));
    return 0;
}

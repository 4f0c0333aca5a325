/*
 * Resolves the four C functions of the alignment module once, on first use, and wraps each one so
 * that it runs only when the module loaded and the pictures are 8-bit grey. The wrappers turn the
 * module's counts and status codes into std::optional results. A failure to load or to find a
 * function is kept as a one-line error in the cached Module: unavailable() returns it, and every
 * other call returns nothing while it is set. Keypoint and inlier buffers are sized for the most
 * the module may write, then cut to the count it returns.
 */
#include "imaging/PictureAlignment.h"

#include "platform/libraries/TrustedModule.h"

#include <algorithm>
#include <mutex>

#include <dlfcn.h>

namespace PictureAlignment {

namespace {

constexpr char moduleName[] = "libbrimstack_align.so";
// Bytes per keypoint descriptor, the same size the module writes, so every descriptor buffer is
// sized by it.
constexpr int descriptorBytes = 32;

using KeypointsFunction = int (*)(const unsigned char*, int, int, int, int, float*, unsigned char*);
using HomographyFunction = int (*)(const float*, const unsigned char*, int, const float*, const unsigned char*, int,
                                   double*, float*);
using IntensitiesFunction = int (*)(const unsigned char*, int, int, int, const unsigned char*, int, int, int, double*);
using WarpFunction = int (*)(const unsigned char*, int, int, int, const double*, unsigned char*, unsigned char*, int,
                             int, int);

// Each pointer stays null until it is resolved; error is non-empty whenever the library did not
// load or any of the four is missing.
struct Module
{
    KeypointsFunction keypoints = nullptr;
    HomographyFunction homography = nullptr;
    WarpFunction warp = nullptr;
    IntensitiesFunction intensities = nullptr;
    QString error;
};

// Without a handle only error is set; otherwise all four functions are looked up by name, and a
// single missing one sets error, so a module with only some of its functions is never called.
Module load()
{
    Module module;
    const TrustedModule::Loaded loaded = TrustedModule::load(QLatin1String(moduleName));
    if (!loaded.handle) {
        module.error = QStringLiteral("Pictures cannot be compared in detail: %1").arg(loaded.error);
        return module;
    }
    module.keypoints = reinterpret_cast<KeypointsFunction>(dlsym(loaded.handle, "brimstack_align_keypoints"));
    module.homography = reinterpret_cast<HomographyFunction>(dlsym(loaded.handle, "brimstack_align_homography"));
    module.warp = reinterpret_cast<WarpFunction>(dlsym(loaded.handle, "brimstack_align_warp"));
    module.intensities = reinterpret_cast<IntensitiesFunction>(dlsym(loaded.handle, "brimstack_align_intensities"));
    if (!module.keypoints || !module.homography || !module.warp || !module.intensities)
        module.error = QStringLiteral("Pictures cannot be compared in detail: %1 is incomplete").arg(QLatin1String(moduleName));
    return module;
}

// call_once makes the load and its one warning happen once across all threads; later callers share
// the same Module, a failed one included, and the load is never retried.
const Module& module()
{
    static std::once_flag once;
    static Module loaded;
    std::call_once(once, [] {
        loaded = load();
        if (!loaded.error.isEmpty())
            qWarning("%s", qPrintable(loaded.error));
    });
    return loaded;
}

// The module reads one byte per pixel with the given stride, so only Format_Grayscale8 is
// accepted.
bool usable(const QImage& grey)
{
    return !grey.isNull() && grey.format() == QImage::Format_Grayscale8;
}

} // namespace

QString unavailable()
{
    return module().error;
}

std::optional<Keypoints> keypointsOf(const QImage& grey)
{
    const Module& m = module();
    if (!m.error.isEmpty() || !usable(grey))
        return std::nullopt;
    Keypoints found;
    // Room for maxKeypoints x, y pairs and descriptors, which is the capacity the module is told
    // it may fill.
    found.points.resize(2 * std::size_t(maxKeypoints));
    found.descriptors.resize(descriptorBytes * std::size_t(maxKeypoints));
    const int count = m.keypoints(grey.constBits(), grey.width(), grey.height(), int(grey.bytesPerLine()),
                                  maxKeypoints, found.points.data(), found.descriptors.data());
    // A negative count is a module failure; a count of 0 still gives Keypoints, only empty ones.
    if (count < 0)
        return std::nullopt;
    found.points.resize(2 * std::size_t(count));
    found.descriptors.resize(descriptorBytes * std::size_t(count));
    found.points.shrink_to_fit();
    found.descriptors.shrink_to_fit();
    return found;
}

std::optional<Alignment> align(const Keypoints& first, const Keypoints& second)
{
    const Module& m = module();
    // A homography needs at least four point pairs, so fewer keypoints on either side cannot
    // align.
    if (!m.error.isEmpty() || first.count() < 4 || second.count() < 4)
        return std::nullopt;
    Alignment alignment;
    // One match at most for each keypoint of the second picture: matched again near
    // where the first homography puts them, several may find one of the first's.
    std::vector<float> inliers(2 * std::size_t(second.count()));
    const int count = m.homography(first.points.data(), first.descriptors.data(), first.count(), second.points.data(),
                                   second.descriptors.data(), second.count(), alignment.homography.data(),
                                   inliers.data());
    // 0 means no homography fits and -1 a failure; a count above second.count() would not fit the
    // room given for inliers, so it is refused too.
    if (count <= 0 || count > second.count())
        return std::nullopt;
    for (int i = 0; i < count; ++i)
        alignment.inliers.emplace_back(inliers[2 * std::size_t(i)], inliers[2 * std::size_t(i) + 1]);
    return alignment;
}

std::optional<Homography> alignByIntensities(const QImage& first, const QImage& second)
{
    const Module& m = module();
    if (!m.error.isEmpty() || !usable(first) || !usable(second))
        return std::nullopt;
    Homography homography{};
    // The module returns 1 when it found a transform, 0 when none correlates and -1 on failure;
    // only 1 yields a homography.
    if (m.intensities(first.constBits(), first.width(), first.height(), int(first.bytesPerLine()), second.constBits(),
                      second.width(), second.height(), int(second.bytesPerLine()), homography.data())
        != 1)
        return std::nullopt;
    return homography;
}

std::optional<Warped> warp(const QImage& grey, const Homography& homography, QSize frame)
{
    const Module& m = module();
    if (!m.error.isEmpty() || !usable(grey) || frame.isEmpty())
        return std::nullopt;
    Warped warped{QImage(frame, QImage::Format_Grayscale8), QImage(frame, QImage::Format_Grayscale8)};
    // The module takes one stride for both the picture and its mask, so the two images must have
    // the same bytesPerLine.
    if (warped.picture.isNull() || warped.covered.isNull() || warped.picture.bytesPerLine() != warped.covered.bytesPerLine())
        return std::nullopt;
    // The module returns 0 on success and -1 on any failure.
    if (m.warp(grey.constBits(), grey.width(), grey.height(), int(grey.bytesPerLine()), homography.data(),
               warped.picture.bits(), warped.covered.bits(), frame.width(), frame.height(),
               int(warped.picture.bytesPerLine()))
        != 0)
        return std::nullopt;
    return warped;
}

} // namespace PictureAlignment

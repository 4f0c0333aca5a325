/*
 * Finds where screenshots are saved and tells whether a PNG came from a screenshot tool.
 * configuredLocation asks the defaults tool for a folder, and desktopLocation checks candidate
 * folders on disk. isScreenCapture opens the file and checks its PNG chunks are within bounds. It
 * then reads the Software text with the PNG decoder alone and passes that text to
 * namesScreenshotTool.
 */
#include "platform/places/ScreenshotPlaces.h"

#include "platform/desktop/UserFolders.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/Paths.h"
#include "platform/formats/PngChunks.h"
#include "platform/processes/ToolRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <chrono>

namespace ScreenshotPlaces {

std::optional<QString> configuredLocation()
{
    using namespace std::chrono_literals;
    // Capped at five seconds, so a tool that hangs cannot stall the caller.
    const ToolRunner::Result result = ToolRunner::run({
        .program = Paths::underSysroot(QStringLiteral("/usr/bin/defaults")),
        .arguments = {QStringLiteral("read"), QStringLiteral("com.apple.screencapture"), QStringLiteral("location")},
        .timeout = ToolRunner::Timeout::after(5s),
    });
    const QString answer = result.output.trimmed();
    // A failed run or a blank answer gives nothing, never an empty path.
    if (!result.succeeded() || answer.isEmpty())
        return std::nullopt;
    return answer;
}

std::optional<QString> desktopLocation()
{
    const QString pictures = UserFolders::pictures();
    const QString screenshots = pictures + QStringLiteral("/Screenshots");
    // With pictures at ~/Pictures, ~/Pictures/Screenshots is preferred whenever it is a directory.
    if (QFileInfo(screenshots).isDir())
        return screenshots;
    if (QFileInfo(pictures).isDir())
        return pictures;
    return std::nullopt;
}

bool namesScreenshotTool(const QString& software)
{
    static const QStringList tools = {
        QStringLiteral("gnome-screenshot"), QStringLiteral("gnome-shell"),  QStringLiteral("spectacle"),
        QStringLiteral("flameshot"),        QStringLiteral("ksnip"),        QStringLiteral("xfce4-screenshooter"),
        QStringLiteral("shutter"),          QStringLiteral("scrot"),        QStringLiteral("maim"),
        QStringLiteral("grim"),             QStringLiteral("deepin-screenshot"), QStringLiteral("screengrab"),
        QStringLiteral("mate-screenshot"),  QStringLiteral("kde screenshot"),
    };
    // The match is a case-insensitive substring test, so "Spectacle 21.12" matches, and a blank
    // text matches nothing.
    const QString text = software.trimmed().toLower();
    return std::any_of(tools.begin(), tools.end(), [&](const QString& tool) { return text.contains(tool); });
}

bool isScreenCapture(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened, or whose chunks are out of bounds, counts as no screenshot
    // rather than an error.
    if (!FileDescriptor::openInto(file, FileStatus::Links::followed)
        || !PngChunks::withinBounds(file, PngChunks::Reading::headerAndText))
        return false;
    QImageReader reader(&file, "png");
    // The PNG decoder alone: never one Qt would pick by the content of a file named .png.
    reader.setAutoDetectImageFormat(false);
    if (!reader.canRead())
        return false;
    return namesScreenshotTool(reader.text(QStringLiteral("Software")));
}

} // namespace ScreenshotPlaces

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Where screenshots pile up, and how a screenshot is recognised when its name
// does not say so.
namespace ScreenshotPlaces {

// The folder the screenshot tool of the other platform saves into, as
// "/usr/bin/defaults read com.apple.screencapture location" answers (trimmed);
// nothing when the tool fails or answers nothing (always here).
std::optional<QString> configuredLocation();

// The folder desktop screenshot tools save into here: the pictures folder's
// "Screenshots", else the pictures folder itself; nothing when neither exists.
std::optional<QString> desktopLocation();

// Whether a PNG's "Software" text names a screenshot tool.
bool isScreenCapture(const QString& path);
// Whether a "Software" text names a screenshot tool (one list for all of them).
bool namesScreenshotTool(const QString& software);

} // namespace ScreenshotPlaces

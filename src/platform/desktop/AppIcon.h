#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The image file of an application's icon, found the way a desktop finds it: the
// Icon= key of its desktop entry, an absolute image path or a name looked up in the
// hicolor icon theme and the pixmaps folders (system folders under BRIMSTACK_SYSROOT).
namespace AppIcon {

// The image of the icon named `icon` (a theme name, or an absolute path); the
// largest size first, only in formats this build can draw. Nothing when none is found.
std::optional<QString> fileOf(const QString& icon);
// Every image of the icon named `icon`, in that order: where one cannot be drawn (an
// SVG with a picture inside), the next is.
QStringList filesOf(const QString& icon);

// The image of the icon the desktop entry at `path` names; nothing when the entry
// cannot be read, names none or its image is not found.
std::optional<QString> ofDesktopEntry(const QString& path);
QStringList filesOfDesktopEntry(const QString& path);

} // namespace AppIcon

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The kernel's small text files under /sys and /proc, read below a root folder
// (the real "/" in use, a fixture tree in tests).
namespace SysFiles {

// The file at `root` + `relative`, trimmed; nothing when it is missing,
// unreadable or empty.
std::optional<QString> text(const QString& root, const QString& relative);

// The same file as a plain decimal integer; nothing when it holds anything else.
std::optional<qint64> integer(const QString& root, const QString& relative);

// The names in the folder at `root` + `relative`, sorted; empty when there is none.
QStringList entries(const QString& root, const QString& relative);

} // namespace SysFiles

#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace FS {

// A modal folder picker opening in `start`, confirm button "Choose"; nothing on cancel.
std::optional<QString> chooseFolder(const QString& start, QWidget* parent = nullptr);

} // namespace FS

#pragma once

#include <QStringList>

class QWidget;

namespace ItemChooser {

// A modal chooser, opening in the home folder, in which files and folders,
// several at once, can be picked together; the chosen paths in the order the
// chooser lists them, nothing when cancelled.
QStringList chooseFilesAndFolders(QWidget* parent = nullptr);

} // namespace ItemChooser

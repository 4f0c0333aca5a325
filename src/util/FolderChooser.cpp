/*
 * Shows a modal folder-only dialog opening in `start`, and returns the first selected path;
 * cancelling or an empty selection gives nothing.
 */
#include "util/FolderChooser.h"

#include "util/PrivateDialogState.h"

#include <QFileDialog>

namespace FS {

std::optional<QString> chooseFolder(const QString& start, QWidget* parent)
{
    // Kept alive across exec() until the function returns.
    const PrivateDialogState state;
    QFileDialog dialog(parent, QString(), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return chosen.first();
}

} // namespace FS

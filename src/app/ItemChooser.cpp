/*
 * Shows Qt's own file dialog, opening in the home folder, and returns the paths the user picked.
 * The Open button's connections are cut and replaced by a handler that reads the selected rows of
 * whichever list or tree view is showing, so folders can be chosen beside files. The
 * PrivateDialogState value is held for as long as the dialog runs.
 */
#include "app/ItemChooser.h"

#include "platform/files/Paths.h"
#include "util/PrivateDialogState.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>

namespace ItemChooser {

namespace {

// The rows selected in the chooser's list, folders included (the stock
// dialog would open a selected folder instead of choosing it).
QStringList selectedPaths(QFileDialog& dialog)
{
    QStringList paths;
    // The dialog shows its list view by default and its tree view in detail mode; the visible one
    // holds the selection.
    auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (auto* tree = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView")); tree && tree->isVisible())
        view = tree;
    if (!view || !view->selectionModel())
        return paths;
    // selectedRows gives one index per row, so a file shown across several columns is taken once.
    for (const QModelIndex& index : view->selectionModel()->selectedRows())
        paths.append(index.data(QFileSystemModel::FilePathRole).toString());
    return paths;
}

} // namespace

QStringList chooseFilesAndFolders(QWidget* parent)
{
    const PrivateDialogState state;
    QFileDialog dialog(parent, QString(), Paths::home());
    // The named list and tree views exist only in the Qt-drawn dialog, not in a native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);

    QStringList chosen;
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    if (open) {
        // Without this the dialog's own handler would still run and open a selected folder instead
        // of accepting it.
        open->disconnect();
        QObject::connect(open, &QPushButton::clicked, &dialog, [&] {
            chosen = selectedPaths(dialog);
            if (chosen.isEmpty())
                chosen = dialog.selectedFiles();
            // With nothing selected or typed, the dialog stays open.
            if (!chosen.isEmpty())
                static_cast<QDialog&>(dialog).done(QDialog::Accepted);
        });
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // If the dialog was accepted without the Open handler having filled `chosen`, its own
    // selection is used.
    return chosen.isEmpty() ? dialog.selectedFiles() : chosen;
}

} // namespace ItemChooser

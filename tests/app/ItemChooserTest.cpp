#include "app/ItemChooser.h"

#include "support/TestDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTimer>

namespace {

// Acts on the chooser once it is open: `act` gets the dialog. Should the
// chooser still be open after `kPatienceMs` (a listing that never loads), it is
// cancelled and the test fails, rather than waiting in exec() for ever.
void whenOpen(const std::function<void(QFileDialog&)>& act)
{
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTimer::singleShot(kPatienceMs, dialog, [dialog] {
            ADD_FAILURE() << "the chooser was still open after " << kPatienceMs << " ms";
            dialog->reject();
        });
        act(*dialog);
    });
}

// Selects the named entries of the folder shown, once the listing has loaded.
void selectAndOpen(QFileDialog& dialog, const QString& folder, const QStringList& names)
{
    dialog.setDirectory(folder);
    auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_TRUE(view && model);
    const auto pick = [&dialog, view, model, folder, names] {
        for (const QString& name : names) {
            const QModelIndex index = model->index(folder + QLatin1Char('/') + name);
            view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    };
    if (model->rowCount(model->index(folder)) >= names.size())
        pick();
    else
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, pick, Qt::SingleShotConnection);
}

TEST(ItemChooserTest, ChoosesFilesAndFoldersTogether)
{
    TestDir dir;
    dir.createDir(QStringLiteral("Folder"));
    dir.createFile(QStringLiteral("file.txt"));
    whenOpen([&](QFileDialog& dialog) {
        selectAndOpen(dialog, dir.path(), {QStringLiteral("Folder"), QStringLiteral("file.txt")});
    });

    QStringList chosen = ItemChooser::chooseFilesAndFolders();

    chosen.sort();
    EXPECT_EQ(chosen,
              QStringList({dir.path(QStringLiteral("Folder")), dir.path(QStringLiteral("file.txt"))}));
}

TEST(ItemChooserTest, CancellingChoosesNothing)
{
    whenOpen([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_TRUE(ItemChooser::chooseFilesAndFolders().isEmpty());
}

// It opens in the home folder, not wherever the process was started, and
// leaves ~/.config/QtProject.conf (every Qt program's) alone.
TEST(ItemChooserTest, OpensAtHomeAndKeepsNoStateOfItsOwn)
{
    TestDir home;
    home.becomeHome();
    QString opened;
    whenOpen([&opened](QFileDialog& dialog) {
        opened = dialog.directory().absolutePath();
        dialog.reject();
    });
    ItemChooser::chooseFilesAndFolders();
    EXPECT_EQ(opened, home.path());
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral(".config/QtProject.conf"))));
}

} // namespace

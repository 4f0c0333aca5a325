#include "support/TestDir.h"
#include "util/FolderChooser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <functional>

namespace {

// Runs `act` on the folder picker once it is up.
void whenDialogShows(std::function<void(QFileDialog*)> act)
{
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

TEST(ChooseFolder, FoldersOnlyOpeningAtTheStartWithChoose)
{
    TestDir dir;
    const QString start = dir.createDir(QStringLiteral("start"));
    dir.createDir(QStringLiteral("start/pick"));

    whenDialogShows([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Choose"));
        EXPECT_EQ(dialog->directory().absolutePath(), start);
        dialog->selectFile(dir.path(QStringLiteral("start/pick")));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(FS::chooseFolder(start), dir.path(QStringLiteral("start/pick")));
}

TEST(ChooseFolder, CancelGivesNothing)
{
    TestDir dir;
    whenDialogShows([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(FS::chooseFolder(dir.path()), std::nullopt);
}

} // namespace

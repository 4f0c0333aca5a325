/*
 * Tests FS::chooseFolder by answering the real folder dialog from a zero-delay timer. The tests
 * check the dialog's mode, accept label and starting folder, and that cancelling returns nullopt.
 * A last test checks that the picker leaves no QtProject.conf behind while the program's own
 * settings stay readable during and after it.
 */
#include "support/TestDir.h"
#include "util/FolderChooser.h"
#include "platform/desktop/UserDefaults.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include <functional>

namespace {

// Runs `act` on the folder picker once it is up.
void whenDialogShows(std::function<void(QFileDialog*)> act)
{
    // The timer fires from the event loop that runs while chooseFolder waits, so by then the
    // active modal widget is the picker.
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
        // accept is invoked as a slot through the meta-object.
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

// Qt's dialogs remember their state in ~/.config/QtProject.conf, every Qt
// program's file: the picker leaves it alone, and Brimstack's own settings
// stay where they are meanwhile.
TEST(ChooseFolder, LeavesQtsOwnSettingsAlone)
{
    TestDir home;
    // A temporary home keeps the settings-file checks away from the real user's files.
    home.becomeHome();
    UserDefaults defaults;
    defaults.setValue(QStringLiteral("junkToTrash"), true);
    bool readDuring = false;
    whenDialogShows([&readDuring, &defaults](QFileDialog* dialog) {
        readDuring = defaults.value(QStringLiteral("junkToTrash")).toBool();
        dialog->reject();
    });
    FS::chooseFolder(home.path());
    EXPECT_TRUE(readDuring);
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral(".config/QtProject.conf"))));
    // After the picker closes, only the program's own settings folder may appear under .config.
    EXPECT_EQ(QDir(home.path(QStringLiteral(".config"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Brimstack")});
    EXPECT_TRUE(defaults.value(QStringLiteral("junkToTrash")).toBool());
}

} // namespace

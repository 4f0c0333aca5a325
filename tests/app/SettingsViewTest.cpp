/*
 * Tests of the settings screen, built over the shell fixture's state, preferences and storage
 * history. Each test clicks controls and checks two things: what the screen shows and what lands
 * in the test settings store. makeView builds a fresh view, making the app state first if none
 * exists. It injects a chooser that hands back a fixed list of paths instead of opening a dialog.
 * texts, chip and removeButtons read back the visible labels, the alert picker's chips and the
 * exclusion rows' remove buttons, and tests call settle() wherever an effect passes through the
 * event loop.
 */
#include "app/SettingsView.h"

#include "ShellFixture.h"
#include "app/GeneralSettings.h"
#include "hardware/StorageHistory.h"
#include "platform/desktop/LoginItem.h"
#include "removal/Exclusions.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/Chip.h"
#include "ui/controls/ChipPicker.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/IconButton.h"
#include "ui/paint/TextLabel.h"
#include "ui/controls/ToggleRow.h"
#include "support/TestSettings.h"

#include <QFile>
#include <QTest>

namespace {

// Key of the low-disk alert choice in the test defaults; it stays absent until a chip is clicked.
const QString kAlertKey = QStringLiteral("lowDiskAlertGB");

class SettingsViewTest : public ShellFixture
{
protected:
    // `chosen` is captured by value, so every press of the add button yields the same paths; an
    // empty list acts as a cancelled chooser. Assigning `view` destroys any earlier view first.
    SettingsView& makeView(QStringList chosen = {})
    {
        if (!state)
            makeState();
        view = std::make_unique<SettingsView>(*preferences, testSettings().exclusions, storageHistory,
                                              [chosen](QWidget*) { return chosen; });
        view->resize(851, 880);
        view->show();
        // Lets queued layout and deferred work run before the test reads any widget.
        settle();
        return *view;
    }

    QStringList texts() const
    {
        QStringList all;
        // Only labels visible relative to the view count, so hidden placeholders or error lines
        // never match.
        for (const TextLabel* label : view->findChildren<TextLabel*>())
            if (label->isVisibleTo(view.get()))
                all.append(label->text());
        return all;
    }

    Chip* chip(const QString& label) const
    {
        // Returns nullptr when no chip carries exactly this label.
        for (Chip* chip : view->general()->lowDiskPicker()->chips())
            if (chip->label() == label)
                return chip;
        return nullptr;
    }

    QList<IconButton*> removeButtons() const
    {
        QList<IconButton*> buttons;
        // Recomputed on every call, so the removal loop below sees the list as it stands after
        // each click.
        for (IconButton* button : view->neverTouch()->findChildren<IconButton*>())
            if (button->isVisibleTo(view.get()))
                buttons.append(button);
        return buttons;
    }

    std::unique_ptr<SettingsView> view;
};

TEST_F(SettingsViewTest, TheJunkToggleIsTheAppStatesAndPersists)
{
    SettingsView& settings = makeView();
    EXPECT_FALSE(settings.junkToTrashToggle()->isOn());

    QTest::mouseClick(settings.junkToTrashToggle()->titleLabel(), Qt::LeftButton);

    EXPECT_TRUE(preferences->junkToTrash());
    EXPECT_TRUE(settings.junkToTrashToggle()->isOn());
    // A fresh Preferences over the same defaults proves the value reached storage, not only
    // memory.
    EXPECT_TRUE(Preferences(testSettings().defaults).junkToTrash());

    preferences->setJunkToTrash(false);
    // The toggle also follows changes made to the preferences directly, not only its own clicks.
    EXPECT_FALSE(settings.junkToTrashToggle()->isOn());
}

TEST_F(SettingsViewTest, TheAlertPickerStartsAtTenAndStoresTheChoice)
{
    SettingsView& settings = makeView();
    EXPECT_EQ(settings.general()->lowDiskPicker()->selection().toInt(), 10);
    // The picker shows 10 while nothing is stored, so the default comes from the view, not the
    // store.
    EXPECT_FALSE(testSettings().defaults.contains(kAlertKey));

    chip(QStringLiteral("Off"))->click();
    EXPECT_EQ(testSettings().defaults.value(kAlertKey).toInt(), 0);
    EXPECT_EQ(storageHistory.lowDiskAlertGB(), 0);
    chip(QStringLiteral("50 GB"))->click();
    EXPECT_EQ(testSettings().defaults.value(kAlertKey).toInt(), 50);
    EXPECT_EQ(storageHistory.lowDiskAlertGB(), 50);

    // Destroying and rebuilding the view shows the stored 50 is read back on construction.
    view.reset();
    EXPECT_EQ(makeView().general()->lowDiskPicker()->selection().toInt(), 50);
}

TEST_F(SettingsViewTest, TheLoginItemWritesAndRemovesTheAutostartFile)
{
    SettingsView& settings = makeView();
    ToggleRow* login = settings.general()->loginToggle();
    EXPECT_FALSE(login->isOn());

    login->checkBox()->click();
    EXPECT_TRUE(QFile::exists(LoginItem::filePath()));
    EXPECT_TRUE(login->isOn());

    login->checkBox()->click();
    EXPECT_FALSE(QFile::exists(LoginItem::filePath()));
    EXPECT_FALSE(login->isOn());
}

TEST_F(SettingsViewTest, AFailedLoginChangeExplainsItselfAndKeepsTheToggle)
{
    // A plain file where the autostart directory belongs makes writing the login item fail.
    const QString blocker = home.createFile(QStringLiteral(".config/autostart"));
    SettingsView& settings = makeView();
    ToggleRow* login = settings.general()->loginToggle();

    login->checkBox()->click();

    const QString error = settings.general()->loginError();
    EXPECT_TRUE(error.startsWith(QStringLiteral("Couldn't change this: "))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral(". Move Brimstack to Applications first.")))
        << error.toStdString();
    EXPECT_TRUE(texts().contains(error));
    EXPECT_FALSE(login->isOn());

    // With the blocker gone the next click succeeds, and the error line disappears from the
    // visible texts.
    QFile::remove(blocker);
    login->checkBox()->click();
    EXPECT_TRUE(settings.general()->loginError().isEmpty());
    EXPECT_FALSE(texts().contains(error));
    EXPECT_TRUE(login->isOn());
}

TEST_F(SettingsViewTest, NeverTouchAddsEveryChosenItemAndRemovesThemOneByOne)
{
    const QStringList chosen = {home.createDir(QStringLiteral("Music")),
                                home.createFile(QStringLiteral("b.txt")),
                                home.createDir(QStringLiteral("Movies/a"))};
    SettingsView& settings = makeView(chosen);
    EXPECT_TRUE(texts().contains(QStringLiteral("Nothing added yet.")));

    settings.neverTouch()->addButton()->click();
    settle();

    // The list is expected sorted, whatever order the chooser returned the paths in.
    QStringList sorted = chosen;
    sorted.sort();
    EXPECT_EQ(settings.neverTouch()->exclusions(), sorted);
    EXPECT_EQ(testSettings().exclusions.list(), sorted);
    EXPECT_FALSE(texts().contains(QStringLiteral("Nothing added yet.")));
    // Paths under the home are shown with the home abbreviated to ~.
    EXPECT_TRUE(texts().contains(QStringLiteral("~/Music")));
    ASSERT_EQ(removeButtons().size(), 3);
    EXPECT_EQ(removeButtons().first()->help(), QStringLiteral("Remove from list"));

    // Each click removes one row; settle() lets the removed row go before the buttons are counted
    // again.
    while (!removeButtons().isEmpty()) {
        removeButtons().first()->click();
        settle();
    }
    EXPECT_TRUE(testSettings().exclusions.list().isEmpty());
    EXPECT_TRUE(texts().contains(QStringLiteral("Nothing added yet.")));
}

TEST_F(SettingsViewTest, ACancelledChooserChangesNothing)
{
    SettingsView& settings = makeView({});
    settings.neverTouch()->addButton()->click();
    EXPECT_TRUE(testSettings().exclusions.list().isEmpty());
    // A cancelled chooser must not even create the exclusions key.
    EXPECT_FALSE(testSettings().defaults.contains(QStringLiteral("exclusions")));
}

TEST_F(SettingsViewTest, PathsAddedElsewhereShowWhenTheScreenIsShownAgain)
{
    SettingsView& settings = makeView();
    testSettings().exclusions.add(home.createDir(QStringLiteral("Elsewhere")));
    // Hiding and showing again is what makes the list re-read exclusions added by other code.
    settings.hide();
    settings.show();
    EXPECT_EQ(settings.neverTouch()->exclusions(), QStringList{home.path(QStringLiteral("Elsewhere"))});
}

TEST_F(SettingsViewTest, TheAccessRowFollowsTheState)
{
    // Points the access probe at a path in the test home, so the row starts in its no-access state
    // with one open button.
    FullDiskAccess::setProbeFile(home.path(QStringLiteral("probe")));
    SettingsView& settings = makeView();
    const auto openButtons = [&] { return settings.general()->accessRow()->findChildren<GlassButton*>().size(); };
    EXPECT_TRUE(texts().contains(
        QStringLiteral("Some folders can't be read — Mail, Safari, Trash and backups can't be scanned.")));
    EXPECT_EQ(openButtons(), 1);

    // Changing the preference alone switches the text and removes the open button once events are
    // settled.
    preferences->setHasFDA(true);
    settle();
    EXPECT_TRUE(texts().contains(QStringLiteral("Brimstack reads every folder your account can read.")));
    EXPECT_EQ(openButtons(), 0);
}

// The safety card names the system folders the rules hold here, not the Mac's.
TEST_F(SettingsViewTest, TheSafetyCardNamesTheFoldersProtectedHere)
{
    makeView();
    QString protectedLine;
    for (const QString& text : texts()) {
        if (text.startsWith(QStringLiteral("Always protected: ")))
            protectedLine = text;
    }
    EXPECT_TRUE(protectedLine.startsWith(QStringLiteral("Always protected: /usr, /bin, /sbin, /etc, ")))
        << protectedLine.toStdString();
    EXPECT_TRUE(protectedLine.contains(QStringLiteral("/var, /opt")));
    EXPECT_FALSE(protectedLine.contains(QStringLiteral("/System")));
}

TEST_F(SettingsViewTest, TheVersionLineNamesTheVersionOrDev)
{
    const QString own = QCoreApplication::applicationVersion();
    // An empty version is shown as "dev"; any other version is shown as it is, e.g. "2.5".
    for (const auto& [version, shown] :
         {std::pair<QString, QString> {QStringLiteral(""), QStringLiteral("dev")},
          {QStringLiteral("2.5"), QStringLiteral("2.5")}}) {
        QCoreApplication::setApplicationVersion(version);
        EXPECT_EQ(GeneralSettings::versionText(),
                  QStringLiteral("Brimstack ") + shown
                      + QStringLiteral(" · No account, no tracking. Network is only used for app update "
                                       "checks and the optional speed test."));
    }
    // Restores the process-wide version before building the view, so the line is compared against
    // the real text.
    QCoreApplication::setApplicationVersion(own);
    EXPECT_EQ(makeView().general()->versionLine()->text(), GeneralSettings::versionText());
}

} // namespace

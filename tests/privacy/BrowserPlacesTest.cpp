#include "PrivacyFixture.h"

#include "platform/BrowserPlaces.h"
#include "platform/BrowserProcesses.h"
#include "privacy/BrowserRunning.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

class BrowserPlacesTest : public PrivacyFixture
{
};

TEST_F(BrowserPlacesTest, InstalledByDesktopEntryInTheSystemFoldersOrNotAtAll)
{
    const BrowserPlaces::Places firefox = BrowserPlaces::of(QStringLiteral("firefox"));
    EXPECT_FALSE(BrowserPlaces::installedAt(firefox).has_value());
    const QString entry = sysroot.createFile(QStringLiteral("usr/share/applications/firefox-esr.desktop"),
                                             QByteArray("[Desktop Entry]\n"));
    EXPECT_EQ(BrowserPlaces::installedAt(firefox), entry);
    EXPECT_TRUE(BrowserPlaces::of(QStringLiteral("safari")).dataRoots.isEmpty());
    EXPECT_EQ(BrowserPlaces::of(QStringLiteral("chrome")).dataRoots.first(), home.path(QStringLiteral(".config/google-chrome")));
}

TEST_F(BrowserPlacesTest, TheUsersProcessesAreToldByExecutableName)
{
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QList<ProcessList::Process> mine = BrowserProcesses::mine();
    EXPECT_TRUE(BrowserProcesses::anyNamed(mine, {self}));
    EXPECT_FALSE(BrowserProcesses::anyNamed(mine, {QStringLiteral("no-such-browser-here")}));
    EXPECT_FALSE(BrowserRunning::isRunning(PrivBrowser::safari)); // no Linux form
}

} // namespace

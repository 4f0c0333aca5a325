#include "PrivacyFixture.h"

#include "platform/places/BrowserPlaces.h"
#include "platform/processes/BrowserProcesses.h"
#include "platform/processes/DisplayDeadlines.h"
#include "privacy/BrowserRunning.h"
#include "support/Wait.h"

#include <QProcess>
#include <QTest>

#include <memory>
#include <unistd.h>

namespace {

class BrowserPlacesTest : public PrivacyFixture
{
protected:
    ~BrowserPlacesTest() override
    {
        for (const auto& process : processes) {
            process->kill();
            process->waitForFinished();
        }
    }

    // A program at `relative` under the system root that stays running, started
    // through `through` (a link to it) when given.
    QProcess& start(const QString& relative, const QString& through = {})
    {
        const QString path = sysroot.path(relative);
        sysroot.createDir(relative.section(u'/', 0, -2));
        QFile::copy(QStringLiteral("/bin/sleep"), path);
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        const QString started = through.isEmpty() ? path : sysroot.createSymlink(path, through);
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(started, {QStringLiteral("60")});
        EXPECT_TRUE(processes.back()->waitForStarted());
        return *processes.back();
    }

    // The processes this test started: a browser the machine runs beside it is none
    // of the test's business, and is never asked to quit.
    static QList<ProcessList::Process> started()
    {
        QList<ProcessList::Process> own = BrowserProcesses::mine();
        own.removeIf([](const ProcessList::Process& process) { return process.parentPid != int(::getpid()); });
        return own;
    }

    std::vector<std::unique_ptr<QProcess>> processes;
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
    const QString snap = sysroot.createFile(QStringLiteral("var/lib/snapd/desktop/applications/chromium_chromium.desktop"),
                                            QByteArray("[Desktop Entry]\n"));
    EXPECT_EQ(BrowserPlaces::installedAt(BrowserPlaces::of(QStringLiteral("chromium"))), snap);
}

// Chromium's executable is named "chrome" too (in the Snap): only the folder it
// runs from tells it from Google Chrome. A link to the executable counts as the
// executable it leads to, and a "chrome" elsewhere is no browser at all.
TEST_F(BrowserPlacesTest, RunningBrowsersAreToldByTheRealPathOfTheirExecutable)
{
    start(QStringLiteral("elsewhere/chrome"));
    EXPECT_TRUE(BrowserRunning::running(started()).isEmpty());

    QProcess& snapChromium = start(QStringLiteral("snap/chromium/2497/usr/lib/chromium-browser/chrome"));
    EXPECT_EQ(BrowserRunning::running(started()), QSet<PrivBrowser>{PrivBrowser::chromium});
    EXPECT_FALSE(BrowserRunning::isRunning(PrivBrowser::chrome, started()));

    start(QStringLiteral("usr/lib/chromium/chromium"), QStringLiteral("usr/bin/chromium"));
    start(QStringLiteral("opt/google/chrome/chrome"));
    EXPECT_EQ(BrowserRunning::running(started()), (QSet<PrivBrowser>{PrivBrowser::chromium, PrivBrowser::chrome}));

    // Neither Chromium process has a window to ask: quitting sends them nothing and
    // hands them back, to be ended once the user confirms. Chrome keeps running.
    DisplayDeadlines deadlines;
    const QList<ProcessList::Process> unasked =
        BrowserRunning::quit(PrivBrowser::chromium, started(), deadlines).processes;
    EXPECT_EQ(unasked.size(), 2);
    EXPECT_TRUE(snapChromium.state() == QProcess::Running && !snapChromium.waitForFinished(500));
    BrowserRunning::end(PrivBrowser::chromium, unasked, deadlines);
    EXPECT_TRUE(snapChromium.waitForFinished(kPatienceMs));
    EXPECT_TRUE(QTest::qWaitFor([] { return !BrowserRunning::isRunning(PrivBrowser::chromium, started()); }, kPatienceMs));
    EXPECT_TRUE(BrowserRunning::isRunning(PrivBrowser::chrome, started()));
    EXPECT_FALSE(BrowserRunning::isRunning(PrivBrowser::safari, started())); // no Linux form
}

TEST(BrowserProcessesTest, AProcessWithoutAReadableExecutableIsNoBrowser)
{
    ProcessList::Process unreadable;
    unreadable.path = QStringLiteral("chrome");
    unreadable.command = QStringLiteral("chrome");
    EXPECT_FALSE(BrowserProcesses::runs(unreadable, {QStringLiteral("/google/chrome/chrome")}));
    ProcessList::Process chrome;
    chrome.path = QStringLiteral("/opt/google/chrome/chrome");
    EXPECT_TRUE(BrowserProcesses::runs(chrome, {QStringLiteral("/google/chrome/chrome")}));
    EXPECT_FALSE(BrowserProcesses::runs(chrome, {QStringLiteral("/chromium/chrome")}));
}

} // namespace

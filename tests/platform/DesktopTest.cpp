#include "platform/Desktop.h"

#include "support/PrivateBus.h"
#include "support/QtMessages.h"
#include "support/TestDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QTest>
#include <QUrl>

namespace {

// Receives what the desktop would open with its default application.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// Stands in for the desktop's file manager.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;

public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown += uris; }
};

// Whether the caller has handled every answer `service` sent it so far: the bus keeps the
// order of one sender's messages, so they all come before the answer to a ping sent now.
bool answersHandled(const QDBusConnection& caller, const QString& service)
{
    QDBusPendingCallWatcher ping(caller.asyncCall(QDBusMessage::createMethodCall(
        service, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"))));
    bool answered = false;
    QObject::connect(&ping, &QDBusPendingCallWatcher::finished, [&] { answered = true; });
    return QTest::qWaitFor([&] { return answered; }, kPatienceMs);
}

class DesktopTest : public ::testing::Test
{
protected:
    void SetUp() override { QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open"); }
    void TearDown() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    OpenedUrls opened;
    TestDir dir;
    const QString file = dir.createFile(QStringLiteral("folder/shown.txt"), 1);
    const QUrl parentFolder = QUrl::fromLocalFile(dir.path(QStringLiteral("folder")));
};

TEST_F(DesktopTest, WithoutABusRevealOpensTheParentFolder)
{
    Desktop::reveal(file, QDBusConnection(QStringLiteral("no such connection")));
    EXPECT_EQ(opened.urls, QList<QUrl>{parentFolder});
}

TEST_F(DesktopTest, WithoutAFileManagerRevealOpensTheParentFolder)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    Desktop::reveal(file, bus.connect(QStringLiteral("desktop-test-client")));
    EXPECT_TRUE(waitUntil([&] { return !opened.urls.isEmpty(); }));
    EXPECT_EQ(opened.urls, QList<QUrl>{parentFolder});
}

TEST_F(DesktopTest, TheFileManagerShowsTheItemsThemselves)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    FakeFileManager fileManager;
    QDBusConnection serviceBus = bus.connect(QStringLiteral("desktop-test-service"));
    ASSERT_TRUE(serviceBus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceBus.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    const QDBusConnection client = bus.connect(QStringLiteral("desktop-test-client"));
    Desktop::reveal(file, client);

    EXPECT_TRUE(waitUntil([&] { return !fileManager.shown.isEmpty(); }));
    EXPECT_TRUE(answersHandled(client, QStringLiteral("org.freedesktop.FileManager1")));
    EXPECT_EQ(fileManager.shown, QStringList{QUrl::fromLocalFile(file).toString()});
    EXPECT_TRUE(opened.urls.isEmpty());

    // Several items go in one request, selected together.
    fileManager.shown.clear();
    const QString other = dir.createFile(QStringLiteral("elsewhere/Cookies"), 1);
    Desktop::reveal(QStringList{file, other}, bus.connect(QStringLiteral("desktop-test-client-2")));
    EXPECT_TRUE(waitUntil([&] { return !fileManager.shown.isEmpty(); }));
    EXPECT_EQ(fileManager.shown, (QStringList{QUrl::fromLocalFile(file).toString(), QUrl::fromLocalFile(other).toString()}));

    // Without a file manager: the first item's folder.
    Desktop::reveal(QStringList{file, other}, QDBusConnection(QStringLiteral("no such connection")));
    EXPECT_EQ(opened.urls, QList<QUrl>{parentFolder});
}

// Nothing to show or open the file with (no file manager, no handler, and no
// opener in a process without a display): the caller is told in one line that
// names the file.
TEST(DesktopFailureTest, NothingToShowOrOpenWithIsReported)
{
    TestDir dir;
    const QString file = dir.createFile(QStringLiteral("folder/shown.txt"), 1);
    QStringList messages;
    const auto told = [&](const QString& message) { messages.append(message); };
    // Without a display Qt itself says it has no opener to ask.
    const QtMessages::Expected noOpener(QtWarningMsg,
                                        QStringLiteral("QDesktopServices::openUrl: Application is not a GUI application"));
    Desktop::reveal(file, QDBusConnection(QStringLiteral("no such connection")), told);
    Desktop::open(file, told);
    EXPECT_EQ(messages, QStringList({Desktop::revealFailedMessage(file), Desktop::openFailedMessage(file)}));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("shown.txt")));

    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    messages.clear();
    Desktop::reveal(file, bus.connect(QStringLiteral("desktop-failure-client")), told);
    EXPECT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages, QStringList{Desktop::revealFailedMessage(file)});
}

TEST_F(DesktopTest, OpenHandsTheFileToItsApplication)
{
    Desktop::open(file);
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(file)});
}

} // namespace

#include "DesktopTest.moc"

#include "platform/Desktop.h"

#include "support/FakeTool.h"
#include "support/PrivateBus.h"
#include "support/SystemRoot.h"
#include "support/TestDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QTest>
#include <QUrl>

namespace {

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

// The desktop's opener is a script of the test's own (xdg-open in a system root):
// it notes what it was handed and the environment it was started with.
class DesktopTest : public ::testing::Test
{
protected:
    DesktopTest()
    {
        opener.run(QStringLiteral("*"), QStringLiteral("env > '%1.part' && mv '%1.part' '%1'").arg(environmentFile));
    }

    // What the opener was handed once it has run `count` times (it runs detached).
    QList<QUrl> opened(qsizetype count = 1) const
    {
        EXPECT_TRUE(waitUntil([&] { return opener.calls().size() >= count; }));
        QList<QUrl> urls;
        for (const QString& call : opener.calls())
            urls.append(QUrl::fromEncoded(call.toUtf8()));
        return urls;
    }

    // The environment the opener ran in, a line a variable.
    QStringList openerEnvironment() const
    {
        EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(environmentFile); }));
        return QString::fromUtf8(TestDir::readAll(environmentFile)).split(u'\n', Qt::SkipEmptyParts);
    }

    TestDir dir;
    SystemRoot machine;
    FakeTool opener{machine, QStringLiteral("/usr/bin/xdg-open")};
    const QString environmentFile = dir.path(QStringLiteral("opener-environment"));
    const QString file = dir.createFile(QStringLiteral("folder/shown file.txt"), 1);
    const QUrl parentFolder = QUrl::fromLocalFile(dir.path(QStringLiteral("folder")));
};

TEST_F(DesktopTest, WithoutABusRevealOpensTheParentFolder)
{
    Desktop::reveal(file, QDBusConnection(QStringLiteral("no such connection")));
    EXPECT_EQ(opened(), QList<QUrl>{parentFolder});
}

TEST_F(DesktopTest, WithoutAFileManagerRevealOpensTheParentFolder)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon is not installed";
    Desktop::reveal(file, bus.connect(QStringLiteral("desktop-test-client")));
    EXPECT_EQ(opened(), QList<QUrl>{parentFolder});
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
    EXPECT_TRUE(opener.calls().isEmpty());

    // Several items go in one request, selected together.
    fileManager.shown.clear();
    const QString other = dir.createFile(QStringLiteral("elsewhere/Cookies"), 1);
    Desktop::reveal(QStringList{file, other}, bus.connect(QStringLiteral("desktop-test-client-2")));
    EXPECT_TRUE(waitUntil([&] { return !fileManager.shown.isEmpty(); }));
    EXPECT_EQ(fileManager.shown, (QStringList{QUrl::fromLocalFile(file).toString(), QUrl::fromLocalFile(other).toString()}));

    // Without a file manager: the first item's folder.
    Desktop::reveal(QStringList{file, other}, QDBusConnection(QStringLiteral("no such connection")));
    EXPECT_EQ(opened(), QList<QUrl>{parentFolder});
}

// Nothing to show or open the file with (no file manager, no opener on a bare
// machine): the caller is told in one line that names the file.
TEST(DesktopFailureTest, NothingToShowOrOpenWithIsReported)
{
    TestDir dir;
    const QString file = dir.createFile(QStringLiteral("folder/shown.txt"), 1);
    QStringList messages;
    const auto told = [&](const QString& message) { messages.append(message); };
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
    EXPECT_EQ(opened(), QList<QUrl>{QUrl::fromLocalFile(file)});
    // Only an address: a relative one could pass for an option of the opener.
    EXPECT_FALSE(Desktop::openUrl(QUrl(QStringLiteral("--help"))));
}

// The decoder cap is this process's own: the program opened for the user gets an
// environment without it, and ours keeps it.
TEST_F(DesktopTest, AnOpenedProgramsEnvironmentLacksTheDecoderCap)
{
    const QByteArray saved = qgetenv("JPEGMEM");
    qputenv("JPEGMEM", "256m"); // as the app sets it before any thread starts
    Desktop::open(file);
    const QStringList environment = openerEnvironment();
    EXPECT_EQ(qgetenv("JPEGMEM"), QByteArray("256m"));
    if (saved.isNull())
        qunsetenv("JPEGMEM");
    else
        qputenv("JPEGMEM", saved);

    EXPECT_TRUE(environment.contains(QStringLiteral("HOME=") + qEnvironmentVariable("HOME")));
    for (const QString& variable : environment)
        EXPECT_FALSE(variable.startsWith(QStringLiteral("JPEGMEM="))) << variable.toStdString();
}

} // namespace

#include "DesktopTest.moc"

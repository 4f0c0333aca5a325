#include "platform/desktop/Desktop.h"

#include "support/FakeTool.h"
#include "support/QtPrinters.h"
#include "support/PrivateBus.h"
#include "support/SystemRoot.h"
#include "support/TestDir.h"
#include "support/Wait.h"
#include "platform/desktop/DecoderMemory.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <optional>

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

// An opener that opens nothing ends in failure (xdg-open exits 3 when no application
// is set for the item, 4 when the one set failed): the caller is told the usual line
// once it ends. One that waits for the application it started (as xdg-open does on a
// desktop it does not know) is never waited for, and says nothing when it ends well.
TEST(DesktopOpenerTest, AnOpenerThatOpensNothingIsReported)
{
    TestDir dir;
    SystemRoot machine;
    FakeTool opener{machine, QStringLiteral("/usr/bin/xdg-open")};
    const QString unknown = dir.createFile(QStringLiteral("folder/notes.xyz"), 1);
    const QString broken = dir.createFile(QStringLiteral("folder/broken.txt"), 1);
    const QString shown = dir.createFile(QStringLiteral("shown/item"), 1);
    const QString reading = dir.createFile(QStringLiteral("folder/long read.txt"), 1);
    const QString closed = dir.path(QStringLiteral("viewer closed"));
    const QString done = dir.path(QStringLiteral("opener done"));
    const auto argument = [](const QString& path) { return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()); };
    opener.run(argument(unknown), QStringLiteral("exit 3"));
    opener.run(argument(broken), QStringLiteral("exit 4"));
    opener.run(argument(dir.path(QStringLiteral("shown"))), QStringLiteral("exit 3"));
    opener.run(argument(reading), QStringLiteral("i=0; while [ ! -e '%1' ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n"
                                                 "[ -e '%1' ] || exit 9; touch '%2'")
                                      .arg(closed, done));

    QStringList messages;
    const auto told = [&](const QString& message) { messages.append(message); };
    Desktop::open(reading, told);
    Desktop::open(unknown, told);
    Desktop::open(broken, told);
    Desktop::reveal(shown, QDBusConnection(QStringLiteral("no such connection")), told);
    EXPECT_TRUE(waitUntil([&] { return messages.size() >= 3; }));
    messages.sort();
    QStringList expected{Desktop::openFailedMessage(unknown), Desktop::openFailedMessage(broken),
                         Desktop::revealFailedMessage(shown)};
    expected.sort();
    EXPECT_EQ(messages, expected);

    dir.createFile(QStringLiteral("viewer closed"));
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(done); }));
    QTest::qWait(100); // for its end to be seen
    EXPECT_EQ(messages.size(), 3);
}

TEST_F(DesktopTest, OpenHandsTheFileToItsApplication)
{
    Desktop::open(file);
    EXPECT_EQ(opened(), QList<QUrl>{QUrl::fromLocalFile(file)});
    // Only an address: a relative one could pass for an option of the opener.
    bool notOpened = false;
    Desktop::openUrl(QUrl(QStringLiteral("--help")), [&] { notOpened = true; });
    EXPECT_TRUE(notOpened);
}

// The decoder cap is this process's own: the program opened for the user gets the
// user's own JPEGMEM back, or none when they had none, and ours keeps the cap.
TEST_F(DesktopTest, AnOpenedProgramGetsTheUsersOwnDecoderCap)
{
    const std::optional<QByteArray> saved =
        qEnvironmentVariableIsSet("JPEGMEM") ? std::optional(qgetenv("JPEGMEM")) : std::nullopt;
    const struct
    {
        const char* name;
        std::optional<QByteArray> users;
    } rows[] = {
        {"the user set none", std::nullopt},
        {"the user set their own", QByteArray("1g")},
    };
    for (const auto& row : rows) {
        if (row.users)
            qputenv("JPEGMEM", *row.users);
        else
            qunsetenv("JPEGMEM");
        DecoderMemory::bound(); // as the app does before any thread starts
        QFile::remove(environmentFile);
        Desktop::open(file);
        const QStringList environment = openerEnvironment();
        EXPECT_EQ(qgetenv("JPEGMEM"), QByteArray("256m")) << row.name;
        EXPECT_TRUE(environment.contains(QStringLiteral("HOME=") + qEnvironmentVariable("HOME"))) << row.name;
        const QStringList given = environment.filter(QRegularExpression(QStringLiteral("^JPEGMEM=")));
        EXPECT_EQ(given, row.users ? QStringList{QStringLiteral("JPEGMEM=") + QString::fromLatin1(*row.users)}
                                   : QStringList())
            << row.name;
    }
    if (saved)
        qputenv("JPEGMEM", *saved);
    else
        qunsetenv("JPEGMEM");
}

} // namespace

#include "DesktopTest.moc"

#include "platform/ProcessList.h"
#include "platform/ProcessSignal.h"
#include "platform/WindowClose.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>
#include <QStandardPaths>
#include <QTest>
#include <QThreadPool>

#include <xcb/xcb.h>

#include <cstdlib>
#include <chrono>
#include <cstring>
#include <memory>

namespace {

// An X server of the test's own (Xvfb on a display it picks), so that nothing
// depends on a desktop this machine may be running.
class XServer
{
public:
    XServer()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("640x480x24")});
        if (!m_server.waitForStarted(5000) || !QTest::qWaitFor([&] { return m_server.canReadLine(); }, 10000))
            return;
        const QByteArray number = m_server.readLine().trimmed();
        if (!number.isEmpty())
            m_display = QStringLiteral(":") + QString::fromLatin1(number);
    }
    ~XServer()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }

    const QString& display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

// The test application of tests/support/CloseRecorder.cpp.
class Recorder
{
public:
    // `mode`: one of the test application's modes, or none.
    explicit Recorder(const QString& display, const char* mode = nullptr)
    {
        QStringList args{display};
        if (mode)
            args.append(QString::fromLatin1(mode));
        m_process.start(QStringLiteral(CLOSE_RECORDER), args);
        if (m_process.waitForStarted(5000) && QTest::qWaitFor([&] { return m_process.canReadLine(); }, 10000))
            m_window = m_process.readLine().trimmed().mid(6).toUInt();
    }
    ~Recorder()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    int pid() const { return int(m_process.processId()); }
    uint32_t window() const { return m_window; }
    ProcessList::Process record() const { return ProcessList::find(pid()).value_or(ProcessList::Process{}); }

    // What ended it; empty while it still runs after a while.
    QByteArray askedBy()
    {
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(kPatienceMs))
            return {};
        return m_process.readAll().trimmed();
    }
    // What it printed so far, once it has printed something after "ready".
    QByteArray saidSoFar()
    {
        if (!QTest::qWaitFor([&] { return m_process.bytesAvailable() > 0; }, kPatienceMs))
            return {};
        return m_process.readAll().trimmed();
    }
    bool exitedNormally() const { return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0; }
    bool running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
    uint32_t m_window = 0;
};

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_NONE);
    std::free(reply);
    return found;
}

// A window manager that supports _NET_CLOSE_WINDOW and lists the given windows:
// it writes down the close requests it receives and passes each on as a window
// manager does, with WM_DELETE_WINDOW.
class FakeManager
{
public:
    FakeManager(const QString& display, const QList<uint32_t>& clients)
        : m_c(xcb_connect(display.toLatin1().constData(), nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_closeWindow = atom(m_c, "_NET_CLOSE_WINDOW");
        m_check = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_check, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        set(m_root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {m_check});
        set(m_check, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {m_check});
        set(m_root, "_NET_SUPPORTED", XCB_ATOM_ATOM, {atom(m_c, "_NET_CLIENT_LIST"), m_closeWindow});
        set(m_root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, clients);
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }
    ~FakeManager()
    {
        for (const char* name : {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_CLIENT_LIST"})
            xcb_delete_property(m_c, m_root, atom(m_c, name));
        xcb_disconnect(m_c);
    }

    // The windows it was asked to close so far, each passed on.
    QList<uint32_t> handleCloseRequests()
    {
        const xcb_atom_t protocols = atom(m_c, "WM_PROTOCOLS");
        const xcb_atom_t deleteWindow = atom(m_c, "WM_DELETE_WINDOW");
        QList<uint32_t> asked;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == m_closeWindow) {
                asked.append(message->window);
                xcb_client_message_event_t pass{};
                pass.response_type = XCB_CLIENT_MESSAGE;
                pass.format = 32;
                pass.window = message->window;
                pass.type = protocols;
                pass.data.data32[0] = deleteWindow;
                xcb_send_event(m_c, 0, message->window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&pass));
            }
            std::free(event);
        }
        xcb_flush(m_c);
        return asked;
    }

private:
    void set(xcb_window_t window, const char* name, xcb_atom_t type, const QList<uint32_t>& values)
    {
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, atom(m_c, name), type, 32, uint32_t(values.size()),
                            values.constData());
    }

    xcb_connection_t* m_c;
    xcb_window_t m_root = 0;
    xcb_window_t m_check = 0;
    xcb_atom_t m_closeWindow = 0;
};

class WindowCloseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = std::make_unique<XServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        if (server->display().isEmpty())
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it): no X server to test against";
    }

    static const QString& display() { return server->display(); }

    static std::unique_ptr<XServer> server;
};

std::unique_ptr<XServer> WindowCloseTest::server;

// With no window manager the window itself gets WM_DELETE_WINDOW, as a window
// manager would send it; another process's window is left alone.
TEST_F(WindowCloseTest, WithoutAWindowManagerTheProcessWindowIsAskedDirectly)
{
    Recorder app(display());
    Recorder other(display());
    ASSERT_NE(app.window(), 0u);
    EXPECT_EQ(WindowClose::askToClose(app.pid(), display()), 1);
    EXPECT_EQ(app.askedBy(), QByteArray("WM_DELETE_WINDOW"));
    EXPECT_TRUE(app.exitedNormally());
    EXPECT_TRUE(other.running());
}

// The window manager is asked to close exactly the process's windows, as its close
// button would.
TEST_F(WindowCloseTest, AWindowManagerIsAskedToCloseTheProcessWindowsOnly)
{
    Recorder app(display());
    Recorder other(display());
    FakeManager manager(display(), {other.window(), app.window()});
    EXPECT_EQ(WindowClose::askToClose(app.pid(), display()), 1);
    QList<uint32_t> asked;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        asked += manager.handleCloseRequests();
        return !asked.isEmpty();
    }));
    EXPECT_EQ(asked, QList<uint32_t>{app.window()});
    EXPECT_EQ(app.askedBy(), QByteArray("WM_DELETE_WINDOW"));
    EXPECT_TRUE(app.exitedNormally());
    EXPECT_TRUE(other.running());
}

// The quit request: windows closed where the process has some, SIGTERM where it has
// none or there is no display, nothing at all to a process that is no longer the one
// listed.
TEST_F(WindowCloseTest, TheQuitRequestClosesWindowsElseTerminatesAndChecksTheProcessFirst)
{
    using ProcessSignal::QuitRequest;
    Recorder windowed(display());
    Recorder windowless(display(), "--no-window");
    Recorder noDisplay(display());
    Recorder changed(display());

    const ProcessList::Process w = windowed.record();
    EXPECT_EQ(ProcessSignal::askToQuitIfSame(w.pid, w.path, w.startTicks, display()), QuitRequest::windowsClosed);
    const ProcessList::Process n = windowless.record();
    EXPECT_EQ(ProcessSignal::askToQuitIfSame(n.pid, n.path, n.startTicks, display()), QuitRequest::terminated);
    const ProcessList::Process d = noDisplay.record();
    EXPECT_EQ(ProcessSignal::askToQuitIfSame(d.pid, d.path, d.startTicks, QString()), QuitRequest::terminated);
    const ProcessList::Process c = changed.record();
    EXPECT_EQ(ProcessSignal::askToQuitIfSame(c.pid, c.path, c.startTicks + 1, display()), QuitRequest::notSent);
    EXPECT_EQ(ProcessSignal::askToQuitIfSame(c.pid, c.path + QStringLiteral("x"), c.startTicks, display()),
              QuitRequest::notSent);

    EXPECT_EQ(windowed.askedBy(), QByteArray("WM_DELETE_WINDOW"));
    EXPECT_EQ(windowless.askedBy(), QByteArray("SIGTERM"));
    EXPECT_EQ(noDisplay.askedBy(), QByteArray("SIGTERM"));
    EXPECT_TRUE(changed.running());
}

// Quitting waits a while after asking: an application that closes ends; one that
// only hid its window (it closed to the tray) gets SIGTERM; one that still shows
// its window (a save prompt, or it declined) is left alone; a window that does not
// take the close message is not asked at all (a window manager would destroy it)
// and its process gets SIGTERM. With a window manager and without.
TEST_F(WindowCloseTest, QuittingEndsWhatClosesOrHidesAndLeavesWhatStillShowsAWindow)
{
    using ProcessSignal::QuitRequest;
    struct Case
    {
        const char* mode;
        QuitRequest request;
        const char* said;
        bool stays;
    };
    const Case cases[] = {
        {nullptr, QuitRequest::windowsClosed, "WM_DELETE_WINDOW", false},
        {"--hide", QuitRequest::terminated, "WM_DELETE_WINDOW\nSIGTERM", false},
        {"--keep", QuitRequest::declined, "WM_DELETE_WINDOW", true},
        {"--no-protocol", QuitRequest::terminated, "SIGTERM", false},
    };
    // The quit runs on one thread made before the first test application starts and kept
    // to the end: under ThreadSanitizer a process that started a program while it had
    // several threads dies when it makes another thread.
    QThreadPool quitter;
    quitter.setMaxThreadCount(1);
    quitter.setExpiryTimeout(-1);
    QtConcurrent::run(&quitter, [] {}).waitForFinished();
    for (const bool withManager : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.mode ? c.mode : "closes") + (withManager ? ", with a window manager" : ""));
            Recorder app(display(), c.mode);
            ASSERT_NE(app.window(), 0u);
            std::unique_ptr<FakeManager> manager;
            if (withManager)
                manager = std::make_unique<FakeManager>(display(), QList<uint32_t>{app.window()});
            const ProcessList::Process p = app.record();
            // The worker gets copies: it never reads this loop's stack.
            // The app's own wait: a test application slowed by a busy machine still answers in it.
            QFuture<QuitRequest> quit = QtConcurrent::run(&quitter, [p, screen = display()] {
                return ProcessSignal::quitIfSame(p.pid, p.path, p.startTicks, ProcessSignal::quitWait, screen);
            });
            QList<uint32_t> asked;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    if (manager)
                        asked += manager->handleCloseRequests();
                    return quit.isFinished();
                },
                kPatienceMs));
            EXPECT_EQ(quit.result(), c.request);
            if (manager) {
                EXPECT_EQ(asked.isEmpty(), c.mode && std::strcmp(c.mode, "--no-protocol") == 0);
            }
            if (c.stays) {
                EXPECT_EQ(app.saidSoFar(), QByteArray(c.said));
                EXPECT_TRUE(app.running());
            } else {
                EXPECT_EQ(app.askedBy(), QByteArray(c.said));
                EXPECT_TRUE(app.exitedNormally());
            }
        }
    }
}

TEST(WindowCloseWithoutServerTest, AnUnreachableDisplayAsksNothing)
{
    EXPECT_EQ(WindowClose::askToClose(int(QCoreApplication::applicationPid()), QStringLiteral(":65535")), 0);
    EXPECT_EQ(WindowClose::askToClose(int(QCoreApplication::applicationPid()), QString()), 0);
}

} // namespace

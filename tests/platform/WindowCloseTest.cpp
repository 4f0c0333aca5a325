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
#include <cstring>
#include <memory>
#include <ostream>

namespace ProcessSignal {

// A failed expectation names the request.
void PrintTo(QuitRequest request, std::ostream* out)
{
    constexpr const char* names[] = {"notSent", "noWindow", "windowsClosed", "terminated", "declined"};
    *out << names[int(request)];
}

} // namespace ProcessSignal

namespace {

// What a started program said about itself when it did not come up: how it ended
// and what it wrote on stderr.
QString whyNotUp(QProcess& process, const QString& what)
{
    QString why = what + QStringLiteral(" did not come up within %1 s").arg(kPatienceMs / 1000);
    if (process.state() == QProcess::NotRunning) {
        why = what + (process.exitStatus() == QProcess::CrashExit
                          ? QStringLiteral(" ended on a signal")
                          : QStringLiteral(" exited with status %1").arg(process.exitCode()));
        if (process.error() == QProcess::FailedToStart)
            why = what + QStringLiteral(" could not be started: ") + process.errorString();
    }
    const QByteArray said = process.readAllStandardError().trimmed();
    return why + (said.isEmpty() ? QStringLiteral(", and wrote nothing on stderr")
                                 : QStringLiteral("; stderr: ") + QString::fromLocal8Bit(said));
}

// Waits, with the suite's patience, until `process` has written a whole line or
// has ended.
bool waitForLine(QProcess& process)
{
    return QTest::qWaitFor(
               [&] { return process.canReadLine() || process.state() == QProcess::NotRunning; }, kPatienceMs)
           && process.canReadLine();
}

// An X server of the test's own (Xvfb on a display it picks), so that nothing
// depends on a desktop this machine may be running. `resources`: with the X
// Resource extension, as X servers have it by default. It never resets: by default
// an X server resets whenever its last client leaves, as it does between one test
// application and the next, and runs xkbcomp again for its keyboard before it
// accepts the next client: seconds of work on two cores busy with both sanitizer
// builds.
class XServer
{
public:
    explicit XServer(bool resources = true)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            m_why = QStringLiteral("Xvfb is not installed (scripts/setup installs it)");
            return;
        }
        QStringList args{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("640x480x24")};
        if (!resources)
            args << QStringLiteral("-extension") << QStringLiteral("X-Resource");
        m_server.start(xvfb, args);
        if (!waitForLine(m_server)) {
            m_why = whyNotUp(m_server, QStringLiteral("Xvfb"));
            return;
        }
        m_display = QStringLiteral(":") + QString::fromLatin1(m_server.readLine().trimmed());
    }
    ~XServer()
    {
        m_server.terminate();
        m_server.waitForFinished(kPatienceMs);
    }

    const QString& display() const { return m_display; }
    const QString& why() const { return m_why; }

private:
    QProcess m_server;
    QString m_display;
    QString m_why;
};

// The test application of tests/support/CloseRecorder.cpp.
class Recorder
{
public:
    // `options`: the test application's options (its window has no _NET_WM_PID
    // unless "--pid" is among them).
    explicit Recorder(const QString& display, const QStringList& options = {})
    {
        m_process.start(QStringLiteral(CLOSE_RECORDER), QStringList{display} + options);
        if (!waitForLine(m_process)) {
            m_why = whyNotUp(m_process, QStringLiteral("close_recorder ") + options.join(u' '));
            return;
        }
        m_window = m_process.readLine().trimmed().mid(6).toUInt();
    }
    ~Recorder()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(kPatienceMs);
        }
    }

    int pid() const { return int(m_process.processId()); }
    uint32_t window() const { return m_window; }
    // Why it has no window, when it did not come up.
    const QString& why() const { return m_why; }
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
    // Whether it says anything (a request reached it) in the next half second.
    bool saysAnythingSoon()
    {
        return QTest::qWaitFor([&] { return m_process.bytesAvailable() > 0; }, 500);
    }
    bool exitedNormally() const { return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0; }
    bool running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
    uint32_t m_window = 0;
    QString m_why;
};

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_NONE);
    std::free(reply);
    return found;
}

// A window manager that supports _NET_CLOSE_WINDOW and manages the given windows
// as the ICCCM says: it lists them, keeps their WM_STATE (Normal when managed,
// Withdrawn once their application withdraws or unmaps them), passes each close
// request on with WM_DELETE_WINDOW and writes it down. Like some managers it unmaps
// the windows of a workspace that is not shown and leaves them Normal.
class FakeManager
{
public:
    FakeManager(const QString& display, const QList<uint32_t>& clients)
        : m_c(xcb_connect(display.toLatin1().constData(), nullptr))
        , m_clients(clients)
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_closeWindow = atom(m_c, "_NET_CLOSE_WINDOW");
        m_wmState = atom(m_c, "WM_STATE");
        m_check = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_check, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        set(m_root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {m_check});
        set(m_check, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {m_check});
        set(m_root, "_NET_SUPPORTED", XCB_ATOM_ATOM, {atom(m_c, "_NET_CLIENT_LIST"), m_closeWindow});
        set(m_root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, m_clients);
        for (const uint32_t client : clients)
            setState(client, normalState);
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        sync();
    }
    ~FakeManager()
    {
        for (const char* name : {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_CLIENT_LIST"})
            xcb_delete_property(m_c, m_root, atom(m_c, name));
        xcb_disconnect(m_c);
    }

    // Switches to another workspace: the client stays Normal, unmapped.
    void showAnotherWorkspace(uint32_t client)
    {
        m_unmappedByMe.append(client);
        xcb_unmap_window(m_c, client);
        sync();
    }

    // Handles what came so far; the windows it was asked to close so far, each
    // passed on.
    QList<uint32_t> handleEvents()
    {
        const xcb_atom_t protocols = atom(m_c, "WM_PROTOCOLS");
        const xcb_atom_t deleteWindow = atom(m_c, "WM_DELETE_WINDOW");
        QList<uint32_t> asked;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
            const uint8_t type = event->response_type & 0x7f;
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (type == XCB_CLIENT_MESSAGE && message->type == m_closeWindow) {
                asked.append(message->window);
                xcb_client_message_event_t pass{};
                pass.response_type = XCB_CLIENT_MESSAGE;
                pass.format = 32;
                pass.window = message->window;
                pass.type = protocols;
                pass.data.data32[0] = deleteWindow;
                xcb_send_event(m_c, 0, message->window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&pass));
            } else if (type == XCB_UNMAP_NOTIFY) {
                withdrawn(reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window);
            }
            std::free(event);
        }
        xcb_flush(m_c);
        return asked;
    }

private:
    static constexpr uint32_t withdrawnState = 0;
    static constexpr uint32_t normalState = 1;

    // A client unmapped by its application (a real unmap, or the synthetic notice
    // of a withdrawal) is withdrawn: no longer managed.
    void withdrawn(uint32_t window)
    {
        if (m_unmappedByMe.removeOne(window) || !m_clients.contains(window))
            return;
        m_clients.removeAll(window);
        setState(window, withdrawnState);
        set(m_root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, m_clients);
    }

    void setState(uint32_t window, uint32_t state)
    {
        const uint32_t value[] = {state, XCB_NONE};
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, m_wmState, m_wmState, 32, 2, value);
    }

    void set(xcb_window_t window, const char* name, xcb_atom_t type, const QList<uint32_t>& values)
    {
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, atom(m_c, name), type, 32, uint32_t(values.size()),
                            values.constData());
    }

    void sync() { std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); }

    xcb_connection_t* m_c;
    QList<uint32_t> m_clients;
    QList<uint32_t> m_unmappedByMe;
    xcb_window_t m_root = 0;
    xcb_window_t m_check = 0;
    xcb_atom_t m_closeWindow = 0;
    xcb_atom_t m_wmState = 0;
};

class WindowCloseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = std::make_unique<XServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        // Xvfb is installed by scripts/setup, so CI always has it: only a machine set
        // up by hand skips.
        if (server->why().startsWith(QStringLiteral("Xvfb is not installed")))
            GTEST_SKIP() << server->why().toStdString();
        ASSERT_FALSE(server->display().isEmpty()) << server->why().toStdString();
    }

    static const QString& display() { return server->display(); }

    static std::unique_ptr<XServer> server;
};

std::unique_ptr<XServer> WindowCloseTest::server;

// With no window manager the window itself gets WM_DELETE_WINDOW, as a window
// manager would send it; another process's window is left alone. The X server
// tells which process made the window: it names none itself.
TEST_F(WindowCloseTest, WithoutAWindowManagerTheProcessWindowIsAskedDirectly)
{
    Recorder app(display());
    Recorder other(display());
    ASSERT_NE(app.window(), 0u) << app.why().toStdString();
    ASSERT_NE(other.window(), 0u) << other.why().toStdString();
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
    ASSERT_NE(app.window(), 0u) << app.why().toStdString();
    ASSERT_NE(other.window(), 0u) << other.why().toStdString();
    FakeManager manager(display(), {other.window(), app.window()});
    EXPECT_EQ(WindowClose::askToClose(app.pid(), display()), 1);
    QList<uint32_t> asked;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            asked += manager.handleEvents();
            return !asked.isEmpty();
        },
        kPatienceMs));
    EXPECT_EQ(asked, QList<uint32_t>{app.window()});
    EXPECT_EQ(app.askedBy(), QByteArray("WM_DELETE_WINDOW"));
    EXPECT_TRUE(app.exitedNormally());
    EXPECT_TRUE(other.running());
}

// The quit request asks windows and nothing else: a process with no window to
// ask, or no display at all, is sent nothing (it is ended only once the user has
// confirmed), and a process that is no longer the one listed is not even asked.
TEST_F(WindowCloseTest, TheQuitRequestOnlyAsksWindowsAndChecksTheProcessFirst)
{
    using ProcessSignal::QuitRequest;
    Recorder windowed(display());
    Recorder windowless(display(), {QStringLiteral("--no-window")});
    Recorder noDisplay(display());
    Recorder changed(display());
    for (Recorder* app : {&windowed, &windowless, &noDisplay, &changed})
        ASSERT_TRUE(app->why().isEmpty()) << app->why().toStdString();

    const ProcessList::Process w = windowed.record();
    EXPECT_EQ(ProcessSignal::askToQuitIfSame(w.pid, w.path, w.startTicks, display()), QuitRequest::windowsClosed);
    const ProcessList::Process n = windowless.record();
    EXPECT_EQ(ProcessSignal::askToQuitIfSame(n.pid, n.path, n.startTicks, display()), QuitRequest::noWindow);
    const ProcessList::Process d = noDisplay.record();
    EXPECT_EQ(ProcessSignal::askToQuitIfSame(d.pid, d.path, d.startTicks, QString()), QuitRequest::noWindow);
    const ProcessList::Process c = changed.record();
    EXPECT_EQ(ProcessSignal::askToQuitIfSame(c.pid, c.path, c.startTicks + 1, display()), QuitRequest::notSent);
    EXPECT_EQ(ProcessSignal::askToQuitIfSame(c.pid, c.path + QStringLiteral("x"), c.startTicks, display()),
              QuitRequest::notSent);

    EXPECT_EQ(windowed.askedBy(), QByteArray("WM_DELETE_WINDOW"));
    for (Recorder* app : {&windowless, &noDisplay, &changed}) {
        EXPECT_FALSE(app->saysAnythingSoon());
        EXPECT_TRUE(app->running());
    }
}

// One kind of test application in the quitting test, and what quitting it does.
struct QuitCase
{
    QStringList options;
    bool anotherWorkspace; // the manager shows another workspace first
    ProcessSignal::QuitRequest request;
    const char* said;      // all it said, in order: a signal only ever after the request
    bool stays;
};

// The quit runs on one thread made before the first test application starts and
// kept to the end: under ThreadSanitizer a process that started a program while it
// had several threads dies when it makes another thread.
class QuittingTest : public WindowCloseTest
{
protected:
    void SetUp() override
    {
        WindowCloseTest::SetUp();
        quitter.setMaxThreadCount(1);
        quitter.setExpiryTimeout(-1);
        QtConcurrent::run(&quitter, [] {}).waitForFinished();
    }

    // Quits a test application started with each case's options on `screen`, with a
    // window manager or without, as the app quits one (ProcessSignal::quitIfSame,
    // its wait too).
    void quitEach(const QString& screen, bool withManager, const QList<QuitCase>& cases)
    {
        using ProcessSignal::QuitRequest;
        for (const QuitCase& c : cases) {
            SCOPED_TRACE((c.options.join(u' ') + (c.anotherWorkspace ? QStringLiteral(", another workspace") : QString())
                          + (withManager ? QStringLiteral(", with a window manager") : QString()))
                             .toStdString());
            Recorder app(screen, c.options);
            ASSERT_NE(app.window(), 0u) << app.why().toStdString();
            std::unique_ptr<FakeManager> manager;
            if (withManager)
                manager = std::make_unique<FakeManager>(screen, QList<uint32_t>{app.window()});
            if (c.anotherWorkspace)
                manager->showAnotherWorkspace(app.window());
            const ProcessList::Process p = app.record();
            // The worker gets copies: it never reads this loop's stack.
            QFuture<QuitRequest> quit = QtConcurrent::run(&quitter, [p, screen] {
                return ProcessSignal::quitIfSame(p.pid, p.path, p.startTicks, ProcessSignal::quitWait, screen);
            });
            QList<uint32_t> asked;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    if (manager)
                        asked += manager->handleEvents();
                    return quit.isFinished();
                },
                kPatienceMs));
            EXPECT_EQ(quit.result(), c.request);
            if (manager) {
                EXPECT_EQ(asked.isEmpty(), c.request == QuitRequest::noWindow);
            }
            if (!c.stays) {
                EXPECT_EQ(app.askedBy(), QByteArray(c.said));
                EXPECT_TRUE(app.exitedNormally());
            } else if (std::strlen(c.said) > 0) {
                EXPECT_EQ(app.saidSoFar(), QByteArray(c.said));
                EXPECT_TRUE(app.running());
            } else {
                EXPECT_FALSE(app.saysAnythingSoon());
                EXPECT_TRUE(app.running());
            }
        }
    }

    QThreadPool quitter;
};

// Quitting waits a while after asking: an application that closes ends; one that
// hid or withdrew its window (it closed to the tray) gets SIGTERM; one that still
// shows its window (a save prompt, or it declined) is left alone, also when that
// window is on a workspace not shown; a window that does not take the close message
// is not asked at all (a window manager would destroy it), and its process is sent
// nothing. None of the test windows names its process: the X server tells.
TEST_F(QuittingTest, QuittingEndsWhatClosesOrHidesAndLeavesWhatStillShowsAWindow)
{
    using ProcessSignal::QuitRequest;
    const QString keep = QStringLiteral("--keep");
    const QList<QuitCase> cases{
        {{}, false, QuitRequest::windowsClosed, "WM_DELETE_WINDOW", false},
        {{keep}, false, QuitRequest::declined, "WM_DELETE_WINDOW", true},
        {{QStringLiteral("--hide")}, false, QuitRequest::terminated, "WM_DELETE_WINDOW\nSIGTERM", false},
        {{QStringLiteral("--withdraw")}, false, QuitRequest::terminated, "WM_DELETE_WINDOW\nSIGTERM", false},
        {{QStringLiteral("--no-protocol")}, false, QuitRequest::noWindow, "", true},
    };
    quitEach(display(), false, cases);
    // Only a window manager keeps WM_STATE: with none, an unmapped window is hidden.
    QList<QuitCase> managed = cases;
    managed.append({{keep}, true, QuitRequest::declined, "WM_DELETE_WINDOW", true});
    quitEach(display(), true, managed);
}

// Without the X Resource extension the server cannot tell: _NET_WM_PID finds the
// windows that carry it, and a process whose windows do not is sent nothing.
TEST_F(QuittingTest, WithoutTheResourceExtensionWindowsAreFoundByTheirPid)
{
    using ProcessSignal::QuitRequest;
    const XServer plain(false);
    ASSERT_FALSE(plain.display().isEmpty()) << plain.why().toStdString();
    const QString pid = QStringLiteral("--pid");
    const QList<QuitCase> cases{
        {{pid}, false, QuitRequest::windowsClosed, "WM_DELETE_WINDOW", false},
        {{pid, QStringLiteral("--hide")}, false, QuitRequest::terminated, "WM_DELETE_WINDOW\nSIGTERM", false},
        {{}, false, QuitRequest::noWindow, "", true},
    };
    quitEach(plain.display(), false, cases);
    quitEach(plain.display(), true, cases);
}

TEST(WindowCloseWithoutServerTest, AnUnreachableDisplayAsksNothing)
{
    EXPECT_EQ(WindowClose::askToClose(int(QCoreApplication::applicationPid()), QStringLiteral(":65535")), 0);
    EXPECT_EQ(WindowClose::askToClose(int(QCoreApplication::applicationPid()), QString()), 0);
}

} // namespace

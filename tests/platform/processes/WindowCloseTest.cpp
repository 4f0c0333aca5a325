#include "platform/processes/BrowserProcesses.h"
#include "platform/processes/DisplayDeadlines.h"
#include "platform/processes/ProcessList.h"
#include "platform/processes/ProcessSignal.h"
#include "platform/processes/WindowClose.h"
#include "platform/processes/ProcessDisplay.h"
#include "support/SilentDisplay.h"
#include "support/Wait.h"
#include "support/XRelay.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtConcurrent/QtConcurrentRun>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <stop_token>
#include <vector>

namespace ProcessSignal {

// A failed expectation names the request.
void PrintTo(QuitRequest request, std::ostream* out)
{
    constexpr const char* names[] = {"notSent",  "noWindow", "windowsClosed", "terminated",
                                     "declined", "unknown",  "stopped"};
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
// builds. `extra`: more of Xvfb's options.
class XServer
{
public:
    explicit XServer(bool resources = true, const QStringList& extra = {})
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
        m_server.start(xvfb, args + extra);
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
    // `authority`: the authority file its environment names (XAUTHORITY).
    explicit Recorder(const QString& display, const QStringList& options = {}, const QString& authority = {})
    {
        // Its own environment names its display, as a desktop application's does.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        if (!authority.isEmpty())
            environment.insert(QStringLiteral("XAUTHORITY"), authority);
        m_process.setProcessEnvironment(environment);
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
    // Maps its window now (it was started with --map-later); whether it did.
    bool mapLater()
    {
        m_process.write("\n");
        return waitForLine(m_process) && m_process.readLine().trimmed() == "mapped";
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

// A display of the test's own, as a process's environment would name it: its
// servers ask for no cookie.
XDisplay on(const QString& display)
{
    return {display, {}};
}

// A client of the test's own on a display that holds one unmapped top-level window
// with `children` children, at the bottom of the stack: thousands of windows no
// window manager frames, as a toolkit's hidden window may hold.
class CrowdedClient
{
public:
    CrowdedClient(const QString& display, int children)
        : m_c(xcb_connect(display.toLatin1().constData(), nullptr))
    {
        if (xcb_connection_has_error(m_c))
            return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_parent = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_parent, root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        for (int i = 0; i < children; ++i) {
            xcb_create_window(m_c, XCB_COPY_FROM_PARENT, xcb_generate_id(m_c), m_parent, 0, 0, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        }
        const uint32_t bottom = XCB_STACK_MODE_BELOW;
        xcb_configure_window(m_c, m_parent, XCB_CONFIG_WINDOW_STACK_MODE, &bottom);
        sync();
    }
    ~CrowdedClient() { xcb_disconnect(m_c); }

    bool isUp() const { return m_up; }

    // Marks the crowded window Withdrawn, as a window manager marks a client whose
    // application withdrew it.
    void markWithdrawn()
    {
        const uint32_t withdrawn[] = {0, XCB_NONE};
        const char name[] = "WM_STATE";
        xcb_intern_atom_reply_t* wmState =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, sizeof name - 1, name), nullptr);
        if (wmState)
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_parent, wmState->atom, wmState->atom, 32, 2, withdrawn);
        std::free(wmState);
        sync();
    }

private:
    void sync()
    {
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
        m_up = !xcb_connection_has_error(m_c);
    }

    xcb_connection_t* m_c;
    xcb_window_t m_parent = XCB_NONE;
    bool m_up = false;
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
        // xcb_disconnect drops what is not sent yet: the display's next test would
        // find a client list naming windows gone (and their ids given to new ones).
        sync();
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

// A property of 32-bit values of `window`, of any type; empty when it has none.
QList<uint32_t> property32(xcb_connection_t* c, xcb_window_t window, const char* name)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom(c, name), XCB_ATOM_ANY, 0, 1024), nullptr);
    QList<uint32_t> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values = QList<uint32_t>(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// A real window manager on a display of the test's own.
class RealManager
{
public:
    virtual ~RealManager() = default;
    // Why it did not come up; empty once it runs.
    virtual const QString& why() const = 0;
    // Waits until it manages `window` and shows it; whether it came to that.
    virtual bool manages(uint32_t window) = 0;
    // Puts `window` out of sight as the user would, and waits until it is; whether
    // it came to that.
    virtual bool putOutOfSight(uint32_t window) = 0;
};

// A real window manager, Openbox, on a display, with a configuration of its own
// (two workspaces, a theme of its own that is all defaults, no menu) and none of the
// machine's. Like most managers it lists the windows it manages, keeps their
// WM_STATE, passes each close request on, and stops managing a window its
// application unmaps or withdraws; unlike some, it marks the windows of a workspace
// not shown Iconic (and unmaps them).
class Openbox : public RealManager
{
public:
    explicit Openbox(const QString& display)
        : m_c(xcb_connect(display.toLatin1().constData(), nullptr))
    {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty()) {
            m_why = QStringLiteral("openbox is not installed (scripts/setup installs it)");
            return;
        }
        if (xcb_connection_has_error(m_c)) {
            m_why = QStringLiteral("the test cannot reach display ") + display;
            return;
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        const QDir home(m_home.path());
        home.mkpath(QStringLiteral("themes/Plain/openbox-3"));
        home.mkpath(QStringLiteral("openbox"));
        write(QStringLiteral("themes/Plain/openbox-3/themerc"), {});
        write(QStringLiteral("openbox/menu.xml"), "<openbox_menu/>\n");
        write(QStringLiteral("rc.xml"), "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                                        "  <theme><name>Plain</name></theme>\n"
                                        "  <desktops><number>2</number></desktops>\n"
                                        "</openbox_config>\n");
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("DISPLAY"), display);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                 "XDG_CACHE_HOME"})
            environment.insert(QString::fromLatin1(name), m_home.path());
        m_wm.setProcessEnvironment(environment);
        m_wm.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--config-file"),
                             m_home.filePath(QStringLiteral("rc.xml"))});
        // It takes the windows mapped after it has named itself on the root.
        const bool up = QTest::qWaitFor([&] { return m_wm.state() == QProcess::NotRunning || isManaging(); },
                                        kPatienceMs);
        if (!up || !isManaging())
            m_why = whyNotUp(m_wm, QStringLiteral("openbox"));
    }
    ~Openbox() override
    {
        xcb_disconnect(m_c);
        m_wm.terminate();
        m_wm.waitForFinished(kPatienceMs);
    }

    const QString& why() const override { return m_why; }

    // A map request that reaches Openbox while it is still starting up can stay in
    // its queue until some other event wakes it: a property of the root, changed
    // while waiting, is that event.
    bool manages(uint32_t window) override
    {
        return QTest::qWaitFor(
            [&] {
                wake();
                return property32(m_c, m_root, "_NET_CLIENT_LIST").contains(window)
                       && property32(m_c, window, "WM_STATE").value(0) == normalState;
            },
            kPatienceMs);
    }

    // Shows the second workspace as a pager asks it to; waits until `window`, on the
    // first, is Iconic.
    bool putOutOfSight(uint32_t window) override
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = m_root;
        event.type = atom(m_c, "_NET_CURRENT_DESKTOP");
        event.data.data32[0] = 1;
        xcb_send_event(m_c, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(m_c);
        return QTest::qWaitFor([&] { return property32(m_c, window, "WM_STATE").value(0) == iconicState; },
                               kPatienceMs);
    }

private:
    static constexpr uint32_t normalState = 1;
    static constexpr uint32_t iconicState = 3;

    void wake()
    {
        const uint32_t nothing = 0;
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_root, atom(m_c, "BRIMSTACK_TEST_WAKE"), XCB_ATOM_CARDINAL,
                            32, 1, &nothing);
        xcb_flush(m_c);
    }

    bool isManaging() const
    {
        const QList<uint32_t> check = property32(m_c, m_root, "_NET_SUPPORTING_WM_CHECK");
        return !check.isEmpty() && property32(m_c, check[0], "_NET_SUPPORTING_WM_CHECK") == check;
    }

    void write(const QString& relative, const QByteArray& text)
    {
        QFile file(m_home.filePath(relative));
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }

    xcb_connection_t* m_c;
    xcb_window_t m_root = XCB_NONE;
    QTemporaryDir m_home;
    QProcess m_wm;
    QString m_why;
};

// twm, a reparenting window manager that keeps no client list and names itself
// nowhere: it puts each client in a frame of its own, keeps the client's WM_STATE,
// iconifies a client when asked (WM_CHANGE_STATE), unmapping its frame, and gives
// back to the root, withdrawn, a client its application unmaps. Its configuration
// is the test's own: windows placed at once, the server's built-in font.
//
// It learns that a client ended from events it handles in its own time: handling
// the unmap of the ended client's window, it marks whatever window has that id by
// then Withdrawn and moves it to the root. The X server gives a freed client's
// slot, and with it the same window ids, to the next client that connects, so a
// window a test makes meanwhile (a crowd) can become a withdrawn client, which no
// search looks into. letGo waits until twm is done with a client.
class Twm : public RealManager
{
public:
    explicit Twm(const QString& display)
        : m_c(xcb_connect(display.toLatin1().constData(), nullptr))
    {
        const QString twm = QStandardPaths::findExecutable(QStringLiteral("twm"));
        if (twm.isEmpty()) {
            m_why = QStringLiteral("twm is not installed (scripts/setup installs it)");
            return;
        }
        if (xcb_connection_has_error(m_c)) {
            m_why = QStringLiteral("the test cannot reach display ") + display;
            return;
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        QFile rc(m_home.filePath(QStringLiteral("twmrc")));
        if (rc.open(QIODevice::WriteOnly)) {
            rc.write("RandomPlacement\n");
            for (const char* font : {"TitleFont", "ResizeFont", "MenuFont", "IconFont", "IconManagerFont"})
                rc.write(QByteArray(font) + " \"fixed\"\n");
        }
        rc.close();
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        m_wm.setProcessEnvironment(environment);
        m_wm.start(twm, {QStringLiteral("-f"), rc.fileName()});
        // It takes the windows mapped after it has taken the root's redirection.
        const bool up = QTest::qWaitFor([&] { return m_wm.state() == QProcess::NotRunning || isManaging(); },
                                        kPatienceMs);
        if (!up || !isManaging())
            m_why = whyNotUp(m_wm, QStringLiteral("twm"));
    }
    ~Twm() override
    {
        xcb_disconnect(m_c);
        m_wm.terminate();
        m_wm.waitForFinished(kPatienceMs);
    }

    const QString& why() const override { return m_why; }

    // In a frame of twm's, Normal.
    bool manages(uint32_t window) override
    {
        const bool managed = QTest::qWaitFor(
            [&] { return property32(m_c, window, "WM_STATE").value(0) == normalState && parentOf(window) != m_root; },
            kPatienceMs);
        if (managed)
            m_frames.insert(window, parentOf(window));
        return managed;
    }

    // Waits until twm has let go of `window`, which it managed and whose
    // application has ended: it has destroyed the window's frame, and with it
    // forgotten the window. Whether it came to that.
    bool letGo(uint32_t window)
    {
        const xcb_window_t frame = m_frames.take(window);
        return frame != XCB_NONE && QTest::qWaitFor([&] { return parentOf(frame) == XCB_NONE; }, kPatienceMs);
    }

    // Minimises it as its application may ask to be (the ICCCM's WM_CHANGE_STATE);
    // waits until it is Iconic.
    bool putOutOfSight(uint32_t window) override
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom(m_c, "WM_CHANGE_STATE");
        event.data.data32[0] = iconicState;
        xcb_send_event(m_c, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(m_c);
        return QTest::qWaitFor([&] { return property32(m_c, window, "WM_STATE").value(0) == iconicState; },
                               kPatienceMs);
    }

private:
    static constexpr uint32_t normalState = 1;
    static constexpr uint32_t iconicState = 3;

    // Some client redirects the root's children: twm, the only one.
    bool isManaging() const
    {
        xcb_get_window_attributes_reply_t* reply =
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, m_root), nullptr);
        const bool redirected = reply && (reply->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
        std::free(reply);
        return redirected;
    }

    xcb_window_t parentOf(xcb_window_t window) const
    {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, window), nullptr);
        const xcb_window_t parent = tree ? tree->parent : xcb_window_t(XCB_NONE);
        std::free(tree);
        return parent;
    }

    xcb_connection_t* m_c;
    xcb_window_t m_root = XCB_NONE;
    QHash<uint32_t, xcb_window_t> m_frames; // of the windows it manages
    QTemporaryDir m_home;
    QProcess m_wm;
    QString m_why;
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
    // Its thread starts with the first conversation, or with a QuittingTest.
    DisplayDeadlines deadlines;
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
    EXPECT_EQ(WindowClose::askToClose(app.pid(), on(display()), deadlines), QList<uint32_t>{app.window()});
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
    EXPECT_EQ(WindowClose::askToClose(app.pid(), on(display()), deadlines), QList<uint32_t>{app.window()});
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

// With no window manager either, a client holding thousands of windows in one
// unmapped window hides no other client's window.
TEST_F(WindowCloseTest, WithoutAWindowManagerACrowdedClientHidesNoOtherWindow)
{
    const CrowdedClient crowded(display(), 5000);
    ASSERT_TRUE(crowded.isUp());
    Recorder app(display(), {QStringLiteral("--keep")});
    ASSERT_NE(app.window(), 0u) << app.why().toStdString();
    EXPECT_EQ(WindowClose::askToClose(app.pid(), on(display()), deadlines), QList<uint32_t>{app.window()});
    EXPECT_EQ(app.saidSoFar(), QByteArray("WM_DELETE_WINDOW"));
}

// A window that carries WM_STATE is a client, and the search looks no further into
// it: a window of this process that holds thousands tells nothing while it is no
// client (its search is cut short), and is gone once it is a client the process
// withdrew, whatever it holds.
TEST_F(WindowCloseTest, AWithdrawnClientIsGoneWhateverItHolds)
{
    CrowdedClient mine(display(), 5000);
    ASSERT_TRUE(mine.isUp());
    const int me = int(QCoreApplication::applicationPid());
    EXPECT_EQ(WindowClose::windowsGone(me, on(display()), {}, deadlines), std::nullopt);
    mine.markWithdrawn();
    ASSERT_TRUE(mine.isUp());
    EXPECT_EQ(WindowClose::windowsGone(me, on(display()), {}, deadlines), true);
}

// A window manager that ends while the windows are searched gives its clients back
// to the root (they are in its save-set), where the search has looked already: a
// frame that is gone by the time it is searched may have held a shown window of
// the process, and tells nothing.
TEST_F(WindowCloseTest, AFrameGoneWhileSearchedTellsNothing)
{
    const XServer screen;
    ASSERT_FALSE(screen.display().isEmpty()) << screen.why().toStdString();
    using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;
    Connection manager(xcb_connect(screen.display().toLatin1().constData(), nullptr), &xcb_disconnect);
    const Connection mine(xcb_connect(screen.display().toLatin1().constData(), nullptr), &xcb_disconnect);
    ASSERT_FALSE(xcb_connection_has_error(manager.get()) || xcb_connection_has_error(mine.get()));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(manager.get())).data->root;
    const xcb_window_t client = xcb_generate_id(mine.get());
    xcb_create_window(mine.get(), XCB_COPY_FROM_PARENT, client, root, 0, 0, 100, 80, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    std::free(xcb_get_input_focus_reply(mine.get(), xcb_get_input_focus(mine.get()), nullptr));
    // The manager frames the client as a reparenting one does.
    const xcb_window_t frame = xcb_generate_id(manager.get());
    xcb_create_window(manager.get(), XCB_COPY_FROM_PARENT, frame, root, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_change_save_set(manager.get(), XCB_SET_MODE_INSERT, client);
    xcb_reparent_window(manager.get(), client, frame, 0, 20);
    const uint32_t normal[] = {1, XCB_NONE};
    const xcb_atom_t wmState = atom(manager.get(), "WM_STATE");
    xcb_change_property(manager.get(), XCB_PROP_MODE_REPLACE, client, wmState, wmState, 32, 2, normal);
    xcb_map_window(manager.get(), client);
    xcb_map_window(manager.get(), frame);
    std::free(xcb_get_input_focus_reply(manager.get(), xcb_get_input_focus(manager.get()), nullptr));

    // The manager ends just before the search looks into its frame.
    const XRelay relay(screen.display(), frame, [&] {
        manager.reset();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        for (;;) {
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(mine.get(), xcb_query_tree(mine.get(), frame), nullptr);
            std::free(tree);
            if (!tree || std::chrono::steady_clock::now() > deadline)
                return;
        }
    });
    ASSERT_FALSE(relay.display().isEmpty()) << "no display number was free";
    const int me = int(QCoreApplication::applicationPid());
    EXPECT_EQ(WindowClose::windowsGone(me, on(relay.display()), {}, deadlines), std::nullopt);
    EXPECT_TRUE(relay.acted()) << "the search never looked into the frame";
    EXPECT_EQ(WindowClose::windowsGone(me, on(screen.display()), {}, deadlines), false) << "the client shows on the root";
}

// Other clients' windows come and go all the time: one gone while the windows are
// searched, whose client still runs and is no window manager, held no window of
// the process, and the answer stands.
TEST_F(WindowCloseTest, AnotherClientsWindowGoneWhileSearchedLeavesTheAnswer)
{
    Recorder app(display(), {QStringLiteral("--keep")});
    ASSERT_NE(app.window(), 0u) << app.why().toStdString();
    using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;
    const Connection other(xcb_connect(display().toLatin1().constData(), nullptr), &xcb_disconnect);
    ASSERT_FALSE(xcb_connection_has_error(other.get()));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other.get())).data->root;
    const xcb_window_t passing = xcb_generate_id(other.get());
    xcb_create_window(other.get(), XCB_COPY_FROM_PARENT, passing, root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(other.get(), passing);
    std::free(xcb_get_input_focus_reply(other.get(), xcb_get_input_focus(other.get()), nullptr));

    const XRelay relay(display(), passing, [&] {
        xcb_destroy_window(other.get(), passing);
        std::free(xcb_get_input_focus_reply(other.get(), xcb_get_input_focus(other.get()), nullptr));
    });
    ASSERT_FALSE(relay.display().isEmpty()) << "no display number was free";
    EXPECT_EQ(WindowClose::windowsGone(app.pid(), on(relay.display()), {}, deadlines), false);
    EXPECT_TRUE(relay.acted()) << "the search never looked into the passing window";
}

// What a window manager that was killed leaves on the root: its client list, as it
// was when it ended, and a check window that names a window gone with it. Taken off
// the root again at the end.
class DeadManagerLeftovers
{
public:
    DeadManagerLeftovers(const QString& display, const QList<uint32_t>& clients)
        : m_c(xcb_connect(display.toLatin1().constData(), nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        xcb_connection_t* manager = xcb_connect(display.toLatin1().constData(), nullptr);
        const xcb_window_t check = xcb_generate_id(manager);
        xcb_create_window(manager, XCB_COPY_FROM_PARENT, check, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        set(manager, check, "_NET_SUPPORTING_WM_CHECK", {check});
        set(manager, m_root, "_NET_SUPPORTING_WM_CHECK", {check});
        set(manager, m_root, "_NET_CLIENT_LIST", clients);
        std::free(xcb_get_input_focus_reply(manager, xcb_get_input_focus(manager), nullptr));
        xcb_disconnect(manager);
        const bool left = property32(m_c, m_root, "_NET_CLIENT_LIST") == clients;
        // The check window is gone once the server has let the manager go.
        m_up = left && QTest::qWaitFor([&] { return !exists(check); }, kPatienceMs);
    }
    ~DeadManagerLeftovers()
    {
        for (const char* name : {"_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST"})
            xcb_delete_property(m_c, m_root, atom(m_c, name));
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
        xcb_disconnect(m_c);
    }

    bool isUp() const { return m_up; }

private:
    bool exists(xcb_window_t window) const
    {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr);
        const bool found = attributes != nullptr;
        std::free(attributes);
        return found;
    }

    static void set(xcb_connection_t* c, xcb_window_t window, const char* name, const QList<uint32_t>& values)
    {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, name), XCB_ATOM_WINDOW, 32,
                            uint32_t(values.size()), values.constData());
    }

    xcb_connection_t* m_c;
    xcb_window_t m_root = XCB_NONE;
    bool m_up = false;
};

// The client list of a window manager that no longer runs names the windows of its
// time, not those shown since: the windows are searched as where none is kept.
TEST_F(WindowCloseTest, TheClientListOfAManagerThatEndedIsNotTrusted)
{
    Recorder listed(display());
    ASSERT_NE(listed.window(), 0u) << listed.why().toStdString();
    const DeadManagerLeftovers leftovers(display(), {listed.window()});
    ASSERT_TRUE(leftovers.isUp());
    Recorder app(display(), {QStringLiteral("--keep")});
    ASSERT_NE(app.window(), 0u) << app.why().toStdString();
    EXPECT_EQ(WindowClose::windowsGone(app.pid(), on(display()), {}, deadlines), false);
    EXPECT_EQ(WindowClose::askToClose(app.pid(), on(display()), deadlines), QList<uint32_t>{app.window()});
    EXPECT_EQ(app.saidSoFar(), QByteArray("WM_DELETE_WINDOW"));
}

// A display reached over TCP, as an ssh forward is (localhost:10), may be another
// machine's, where the forwarder connects for every application: the server names
// the forwarder as the maker of their windows. There a window's own _NET_WM_PID
// tells its process. The forwarder here is this test, the application a test
// application whose window it makes.
TEST_F(WindowCloseTest, OverTcpAWindowNamesItsOwnProcess)
{
    const XServer screen(true, {QStringLiteral("-listen"), QStringLiteral("tcp")});
    ASSERT_FALSE(screen.display().isEmpty()) << screen.why().toStdString();
    Recorder app(screen.display(), {QStringLiteral("--no-window")});
    ASSERT_TRUE(app.why().isEmpty()) << app.why().toStdString();
    using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;
    const Connection forwarder(xcb_connect(screen.display().toLatin1().constData(), nullptr), &xcb_disconnect);
    ASSERT_FALSE(xcb_connection_has_error(forwarder.get()));
    xcb_connection_t* c = forwarder.get();
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, 0, 0,
                      100, 80, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    const uint32_t pid = uint32_t(app.pid());
    const xcb_atom_t deleteWindow = atom(c, "WM_DELETE_WINDOW");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "WM_PROTOCOLS"), XCB_ATOM_ATOM, 32, 1,
                        &deleteWindow);
    xcb_map_window(c, window);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    const XDisplay overTcp{QStringLiteral("127.0.0.1") + screen.display(), {}};
    EXPECT_EQ(WindowClose::askToClose(app.pid(), overTcp, deadlines), QList<uint32_t>{window});
    EXPECT_EQ(WindowClose::windowsGone(app.pid(), overTcp, {}, deadlines), false);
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

    const auto ask = [&](const ProcessList::Process& p, const QString& path, qint64 startTicks, const XDisplay& screen) {
        return ProcessSignal::askToQuitIfSame(p.pid, path, startTicks, screen, deadlines).request;
    };
    const ProcessList::Process w = windowed.record();
    EXPECT_EQ(ask(w, w.path, w.startTicks, on(display())), QuitRequest::windowsClosed);
    const ProcessList::Process n = windowless.record();
    EXPECT_EQ(ask(n, n.path, n.startTicks, on(display())), QuitRequest::noWindow);
    const ProcessList::Process d = noDisplay.record();
    EXPECT_EQ(ask(d, d.path, d.startTicks, XDisplay{}), QuitRequest::noWindow);
    const ProcessList::Process c = changed.record();
    EXPECT_EQ(ask(c, c.path, c.startTicks + 1, on(display())), QuitRequest::notSent);
    EXPECT_EQ(ask(c, c.path + QStringLiteral("x"), c.startTicks, on(display())), QuitRequest::notSent);

    EXPECT_EQ(windowed.askedBy(), QByteArray("WM_DELETE_WINDOW"));
    for (Recorder* app : {&windowless, &noDisplay, &changed}) {
        EXPECT_FALSE(app->saysAnythingSoon());
        EXPECT_TRUE(app->running());
    }
}

// The user may answer "End Anyway" minutes after the question: a browser that has
// opened a window since is asked to close it, and left alone when it declines.
TEST_F(WindowCloseTest, EndingABrowserAnywayAsksAWindowItOpenedSince)
{
    Recorder browser(display(), {QStringLiteral("--map-later"), QStringLiteral("--keep")});
    ASSERT_TRUE(browser.why().isEmpty()) << browser.why().toStdString();
    const QStringList executables{QStringLiteral(CLOSE_RECORDER)};
    const QList<ProcessList::Process> unasked =
        BrowserProcesses::askToQuit(executables, {browser.record()}, deadlines).processes;
    ASSERT_EQ(unasked.size(), 1);
    EXPECT_FALSE(browser.saysAnythingSoon());

    ASSERT_TRUE(browser.mapLater());
    EXPECT_EQ(BrowserProcesses::endAnyway(executables, unasked, deadlines), 0);
    EXPECT_EQ(browser.saidSoFar(), QByteArray("WM_DELETE_WINDOW"));
    EXPECT_TRUE(browser.running());
}

// One kind of test application in the quitting test, and what quitting it does.
struct QuitCase
{
    QStringList options;
    bool anotherWorkspace; // the window manager puts it out of sight first: shows another
                           // workspace (twm: minimises it)
    ProcessSignal::QuitRequest request;
    const char* said;      // all it said, in order: a signal only ever after the request
    bool stays;
};

// The quit runs on one thread, and the deadlines of its display conversations are
// kept by one keeper, both started before the first test application and kept to
// the end: under ThreadSanitizer a process that started a program while it had
// several threads dies when it makes another thread.
class QuittingTest : public WindowCloseTest
{
protected:
    void SetUp() override
    {
        WindowCloseTest::SetUp();
        quitter.setMaxThreadCount(1);
        quitter.setExpiryTimeout(-1);
        QtConcurrent::run(&quitter, [] {}).waitForFinished();
        // The keeper's thread starts with its first watch.
        deadlines.forget(deadlines.watch(-1, DisplayDeadlines::Clock::time_point::max()));
    }

    enum class Manager { none, fake, real };

    // Quits a test application started with each case's options on `screen`, with a
    // window manager or without, as the app quits one (ProcessSignal::quitIfSame,
    // its wait too). With a real one, `real` runs on `screen`.
    void quitEach(const QString& screen, Manager kind, const QList<QuitCase>& cases, RealManager* real = nullptr)
    {
        using ProcessSignal::QuitRequest;
        const char* managerNames[] = {"", ", with a window manager", ", with a real window manager"};
        for (const QuitCase& c : cases) {
            SCOPED_TRACE((c.options.join(u' ') + (c.anotherWorkspace ? QStringLiteral(", another workspace") : QString())
                          + QString::fromLatin1(managerNames[int(kind)]))
                             .toStdString());
            Recorder app(screen, c.options);
            ASSERT_NE(app.window(), 0u) << app.why().toStdString();
            std::unique_ptr<FakeManager> manager;
            if (kind == Manager::fake) {
                manager = std::make_unique<FakeManager>(screen, QList<uint32_t>{app.window()});
                if (c.anotherWorkspace)
                    manager->showAnotherWorkspace(app.window());
            } else if (kind == Manager::real) {
                ASSERT_TRUE(real->manages(app.window())) << "the window manager did not take the window";
                if (c.anotherWorkspace) {
                    ASSERT_TRUE(real->putOutOfSight(app.window()));
                }
            }
            const ProcessList::Process p = app.record();
            // The worker gets copies: it never reads this loop's stack.
            QFuture<QuitRequest> quit = QtConcurrent::run(&quitter, [this, p, screen] {
                return ProcessSignal::quitIfSame(p.pid, p.path, p.startTicks, ProcessSignal::quitWait, on(screen),
                                                 deadlines);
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
    quitEach(display(), Manager::none, cases);
    // Only a window manager keeps WM_STATE: with none, an unmapped window is hidden.
    QList<QuitCase> managed = cases;
    managed.append({{keep}, true, QuitRequest::declined, "WM_DELETE_WINDOW", true});
    quitEach(display(), Manager::fake, managed);
}

// Brimstack's shutdown ends a quit's wait after its close request at once: the quit
// reads stopped, and nothing more is sent, neither to an application that still
// shows its window nor to one that only hid it (the wait would have ended that one
// with SIGTERM).
TEST_F(QuittingTest, AStopEndsTheWaitAndSendsNothingMore)
{
    using ProcessSignal::QuitRequest;
    for (const QString& option : {QStringLiteral("--keep"), QStringLiteral("--hide")}) {
        SCOPED_TRACE(option.toStdString());
        Recorder app(display(), {option});
        ASSERT_NE(app.window(), 0u) << app.why().toStdString();
        const ProcessList::Process p = app.record();
        std::stop_source shutdown;
        const QFuture<QuitRequest> quit = QtConcurrent::run(&quitter, [this, p, stop = shutdown.get_token()] {
            return ProcessSignal::quitIfSame(p.pid, p.path, p.startTicks, ProcessSignal::quitWait, on(display()),
                                             deadlines, stop);
        });
        ASSERT_EQ(app.saidSoFar(), QByteArray("WM_DELETE_WINDOW"));
        shutdown.request_stop();
        ASSERT_TRUE(waitFor(quit));
        EXPECT_EQ(quit.result(), QuitRequest::stopped);
        EXPECT_FALSE(app.saysAnythingSoon()) << "a signal reached it";
        EXPECT_TRUE(app.running());
    }
}

// The same under a real window manager, Openbox, on an X server of its own: the
// window of a workspace not shown is Iconic there, and asked like any other. (The
// fake manager above stands for the managers that leave such a window Normal.)
TEST_F(QuittingTest, UnderOpenboxTheSameHolds)
{
    using ProcessSignal::QuitRequest;
    const XServer screen;
    ASSERT_FALSE(screen.display().isEmpty()) << screen.why().toStdString();
    Openbox openbox(screen.display());
    // scripts/setup installs it, so CI always has it: only a machine set up by hand
    // skips.
    if (openbox.why().startsWith(QStringLiteral("openbox is not installed")))
        GTEST_SKIP() << openbox.why().toStdString();
    ASSERT_TRUE(openbox.why().isEmpty()) << openbox.why().toStdString();
    const QString keep = QStringLiteral("--keep");
    quitEach(screen.display(), Manager::real,
             {
                 {{}, false, QuitRequest::windowsClosed, "WM_DELETE_WINDOW", false},
                 {{keep}, false, QuitRequest::declined, "WM_DELETE_WINDOW", true},
                 {{QStringLiteral("--hide")}, false, QuitRequest::terminated, "WM_DELETE_WINDOW\nSIGTERM", false},
                 {{QStringLiteral("--withdraw")}, false, QuitRequest::terminated, "WM_DELETE_WINDOW\nSIGTERM", false},
                 {{QStringLiteral("--no-protocol")}, false, QuitRequest::noWindow, "", true},
                 {{keep}, true, QuitRequest::declined, "WM_DELETE_WINDOW", true},
             },
             &openbox);
}

// Connections to a display held open until they go: as many as it takes.
class Fillers
{
public:
    // Connects until the server refuses one; whether it did, within `most`.
    bool fill(const QString& display, int most)
    {
        for (int i = 0; i < most; ++i) {
            xcb_connection_t* c = xcb_connect(display.toLatin1().constData(), nullptr);
            if (xcb_connection_has_error(c)) {
                xcb_disconnect(c);
                return true;
            }
            m_held.emplace_back(c, &xcb_disconnect);
        }
        return false;
    }

private:
    std::vector<std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>> m_held;
};

// A display whose client slots are all taken cannot be asked anything: a process
// whose window would refuse to close is never taken for one with no window, and
// nothing reaches it, from Performance or from Privacy's browser quit. Only a quit
// the user has confirmed already (the Uninstaller's) ends it.
TEST_F(WindowCloseTest, AFullDisplayIsNeverReadAsNoWindow)
{
    using ProcessSignal::QuitRequest;
    const XServer full(true, {QStringLiteral("-maxclients"), QStringLiteral("64")});
    ASSERT_FALSE(full.display().isEmpty()) << full.why().toStdString();
    Recorder app(full.display(), {QStringLiteral("--keep")});
    ASSERT_NE(app.window(), 0u) << app.why().toStdString();
    Fillers fillers;
    ASSERT_TRUE(fillers.fill(full.display(), 80));
    const ProcessList::Process p = app.record();

    EXPECT_EQ(WindowClose::askToClose(p.pid, on(full.display()), deadlines), std::nullopt);
    EXPECT_EQ(ProcessSignal::askToQuitIfSame(p.pid, p.path, p.startTicks, on(full.display()), deadlines).request,
              QuitRequest::unknown);
    EXPECT_EQ(ProcessSignal::quitIfSame(p.pid, p.path, p.startTicks, ProcessSignal::quitWait, on(full.display()),
                                        deadlines),
              QuitRequest::unknown);
    const BrowserProcesses::Unasked unasked =
        BrowserProcesses::askToQuit({QStringLiteral(CLOSE_RECORDER)}, {p}, deadlines);
    EXPECT_EQ(unasked.why, QuitRequest::unknown);
    EXPECT_EQ(unasked.processes.size(), 1);
    EXPECT_FALSE(app.saysAnythingSoon());
    EXPECT_TRUE(app.running());

    EXPECT_TRUE(ProcessSignal::askOrTerminateIfSame(p.pid, p.path, p.startTicks, on(full.display()), deadlines));
    EXPECT_EQ(app.askedBy(), QByteArray("SIGTERM"));
}

// Under twm, which keeps no client list and puts every client in a frame that its
// own process made, the clients are found in the frames: one that declines is
// asked and left running, minimised or not, and one that hides is asked and then
// ended after the wait.
TEST_F(QuittingTest, UnderTwmTheClientsInItsFramesAreAsked)
{
    using ProcessSignal::QuitRequest;
    const XServer screen;
    ASSERT_FALSE(screen.display().isEmpty()) << screen.why().toStdString();
    Twm twm(screen.display());
    // scripts/setup installs it, so CI always has it: only a machine set up by hand
    // skips.
    if (twm.why().startsWith(QStringLiteral("twm is not installed")))
        GTEST_SKIP() << twm.why().toStdString();
    ASSERT_TRUE(twm.why().isEmpty()) << twm.why().toStdString();
    const QString keep = QStringLiteral("--keep");
    quitEach(screen.display(), Manager::real,
             {
                 {{}, false, QuitRequest::windowsClosed, "WM_DELETE_WINDOW", false},
                 {{keep}, false, QuitRequest::declined, "WM_DELETE_WINDOW", true},
                 {{keep}, true, QuitRequest::declined, "WM_DELETE_WINDOW", true},
                 {{QStringLiteral("--hide")}, false, QuitRequest::terminated, "WM_DELETE_WINDOW\nSIGTERM", false},
             },
             &twm);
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
    quitEach(plain.display(), Manager::none, cases);
    quitEach(plain.display(), Manager::fake, cases);
}

// A display named but out of reach tells nothing of the windows there; with none
// named (a Wayland session, a service) there is none to ask.
TEST(WindowCloseWithoutServerTest, AnUnreachableDisplayAsksNothingAndTellsNothing)
{
    const int me = int(QCoreApplication::applicationPid());
    DisplayDeadlines deadlines;
    EXPECT_EQ(WindowClose::askToClose(me, on(QStringLiteral(":65535")), deadlines), std::nullopt);
    EXPECT_EQ(WindowClose::askToClose(me, XDisplay{}, deadlines), QList<uint32_t>{});
}

// What asks the desktop's display by default (ProcessSignal, BrowserProcesses) asks
// none of the machine's in a test: the test mains leave no display named.
TEST(WindowCloseWithoutServerTest, TestsReachNoDisplayOfTheMachine)
{
    EXPECT_FALSE(qEnvironmentVariableIsSet("DISPLAY")) << qgetenv("DISPLAY").constData();
    EXPECT_FALSE(qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) << qgetenv("WAYLAND_DISPLAY").constData();
}

// After the wait, a process is ended only when its display shows its windows gone.
// One that cannot be reached at the deadline (its server restarted, or refuses
// another client), or whose display cannot be told, shows nothing, and a save
// prompt may be open there: the process is sent nothing, and the user is asked.
TEST(WindowCloseWithoutServerTest, AnUnreachableDisplayAtTheDeadlineEndsNothing)
{
    QProcess sleeper;
    sleeper.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(sleeper.waitForStarted());
    const std::optional<ProcessList::Process> p = ProcessList::find(int(sleeper.processId()));
    ASSERT_TRUE(p);
    DisplayDeadlines deadlines;
    EXPECT_EQ(WindowClose::shownWindows(p->pid, on(QStringLiteral(":65535")), deadlines), std::nullopt);
    for (const std::optional<XDisplay>& display : {std::optional(on(QStringLiteral(":65535"))),
                                                   std::optional(XDisplay{}), std::optional<XDisplay>()}) {
        EXPECT_EQ(ProcessSignal::settleQuitIfSame(p->pid, p->path, p->startTicks, std::chrono::steady_clock::now(),
                                                  display, {}, deadlines),
                  ProcessSignal::QuitRequest::unknown);
    }
    EXPECT_FALSE(sleeper.waitForFinished(500));
    sleeper.kill();
    sleeper.waitForFinished();
}

// A display that takes the connection and never answers (a stopped or hung X
// server, a dead ssh forward) holds no one: each conversation ends by its
// deadline, and what it did not learn is unknown. Performance's quit, the browser
// quit and asking alone send nothing; the Uninstaller's quit, confirmed already,
// goes on to SIGTERM. The display is the process's own, from its environment.
TEST(WindowCloseSilentDisplayTest, ADisplayThatNeverAnswersIsUnknownAndSendsNothing)
{
    using ProcessSignal::QuitRequest;
    const SilentDisplay silent;
    ASSERT_FALSE(silent.display().isEmpty()) << "no display number was free";
    ProcessOnDisplay app(silent.display());
    const ProcessList::Process p = app.record();
    ASSERT_GT(p.pid, 0);
    ASSERT_EQ(ProcessDisplay::of(p.pid).value_or(XDisplay{}).name, silent.display());

    DisplayDeadlines deadlines;
    QThreadPool waiters;
    waiters.setMaxThreadCount(4);
    const QFuture<std::optional<QList<uint32_t>>> asked = QtConcurrent::run(
        &waiters, [p, &deadlines] { return WindowClose::askToClose(p.pid, *ProcessDisplay::of(p.pid), deadlines); });
    const QFuture<QuitRequest> askedToQuit = QtConcurrent::run(&waiters, [p, &deadlines] {
        return ProcessSignal::askToQuitIfSame(p.pid, p.path, p.startTicks, ProcessDisplay::of(p.pid), deadlines)
            .request;
    });
    const QFuture<QuitRequest> quit = QtConcurrent::run(&waiters, [p, &deadlines] {
        return ProcessSignal::quitIfSame(p.pid, p.path, p.startTicks, ProcessSignal::quitWait, ProcessDisplay::of(p.pid),
                                         deadlines);
    });
    const QFuture<BrowserProcesses::Unasked> browser = QtConcurrent::run(
        &waiters, [p, &deadlines] { return BrowserProcesses::askToQuit({QStringLiteral("/sleep")}, {p}, deadlines); });
    for (const QFuture<void>& each : {QFuture<void>(asked), QFuture<void>(askedToQuit), QFuture<void>(quit),
                                      QFuture<void>(browser)})
        ASSERT_TRUE(waitFor(each)) << "a conversation with the display did not end";
    EXPECT_EQ(asked.result(), std::nullopt);
    EXPECT_EQ(askedToQuit.result(), QuitRequest::unknown);
    EXPECT_EQ(quit.result(), QuitRequest::unknown);
    EXPECT_EQ(browser.result().why, QuitRequest::unknown);
    EXPECT_EQ(browser.result().processes.size(), 1);
    EXPECT_TRUE(app.running());

    const QFuture<bool> confirmed = QtConcurrent::run(&waiters, [p, &deadlines] {
        return ProcessSignal::askOrTerminateIfSame(p.pid, p.path, p.startTicks, ProcessDisplay::of(p.pid), deadlines);
    });
    ASSERT_TRUE(waitFor(confirmed));
    EXPECT_TRUE(confirmed.result());
    EXPECT_TRUE(app.endedBySignal());
}

// The display asked is the one the process uses, not Brimstack's own: a window on
// a second X server is asked while Brimstack's DISPLAY names the first, and,
// refusing, keeps running.
TEST_F(QuittingTest, TheProcessIsAskedOnItsOwnDisplay)
{
    using ProcessSignal::QuitRequest;
    const XServer second;
    ASSERT_FALSE(second.display().isEmpty()) << second.why().toStdString();
    Recorder app(second.display(), {QStringLiteral("--keep")});
    ASSERT_NE(app.window(), 0u) << app.why().toStdString();
    const ProcessList::Process p = app.record();
    ASSERT_EQ(ProcessDisplay::of(p.pid).value_or(XDisplay{}).name, second.display());

    qputenv("DISPLAY", display().toLocal8Bit());
    QFuture<QuitRequest> quit = QtConcurrent::run(&quitter, [this, p] {
        return ProcessSignal::quitIfSame(p.pid, p.path, p.startTicks, ProcessSignal::quitWait, ProcessDisplay::of(p.pid),
                                         deadlines);
    });
    const bool ended = waitFor(quit);
    qunsetenv("DISPLAY");
    ASSERT_TRUE(ended);
    EXPECT_EQ(quit.result(), QuitRequest::declined);
    EXPECT_EQ(app.saidSoFar(), QByteArray("WM_DELETE_WINDOW"));
    EXPECT_TRUE(app.running());
}

// Under twm, a client with 5,000 windows in one unmapped window below every frame
// uses up only its own search: the refusing window is still found, asked, and left
// running, whether that client was there before the quit or came during its wait.
// A search cut short where the process's own windows are tells nothing.
TEST_F(QuittingTest, UnderTwmACrowdedClientHidesNoOtherClient)
{
    using ProcessSignal::QuitRequest;
    const XServer screen;
    ASSERT_FALSE(screen.display().isEmpty()) << screen.why().toStdString();
    Twm twm(screen.display());
    if (twm.why().startsWith(QStringLiteral("twm is not installed")))
        GTEST_SKIP() << twm.why().toStdString();
    ASSERT_TRUE(twm.why().isEmpty()) << twm.why().toStdString();
    constexpr int crowd = 5000;

    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "crowded before the quit" : "crowded during its wait");
        std::unique_ptr<CrowdedClient> crowded;
        if (before) {
            crowded = std::make_unique<CrowdedClient>(screen.display(), crowd);
            ASSERT_TRUE(crowded->isUp());
        }
        auto app = std::make_unique<Recorder>(screen.display(), QStringList{QStringLiteral("--keep")});
        ASSERT_NE(app->window(), 0u) << app->why().toStdString();
        ASSERT_TRUE(twm.manages(app->window()));
        const ProcessList::Process p = app->record();
        const std::optional<XDisplay> own = ProcessDisplay::of(p.pid);
        QFuture<ProcessSignal::Asked> asked = QtConcurrent::run(
            &quitter, [this, p, own] {
                return ProcessSignal::askToQuitIfSame(p.pid, p.path, p.startTicks, own, deadlines);
            });
        ASSERT_TRUE(waitFor(asked));
        EXPECT_EQ(asked.result().request, QuitRequest::windowsClosed);
        EXPECT_EQ(app->saidSoFar(), QByteArray("WM_DELETE_WINDOW"));
        if (!before) {
            crowded = std::make_unique<CrowdedClient>(screen.display(), crowd);
            ASSERT_TRUE(crowded->isUp());
        }
        const QList<uint32_t> windows = asked.result().windows;
        QFuture<QuitRequest> settled = QtConcurrent::run(&quitter, [this, p, own, windows] {
            return ProcessSignal::settleQuitIfSame(p.pid, p.path, p.startTicks, std::chrono::steady_clock::now(), own,
                                                   windows, deadlines);
        });
        ASSERT_TRUE(waitFor(settled));
        EXPECT_EQ(settled.result(), QuitRequest::declined);
        EXPECT_FALSE(app->saysAnythingSoon()) << "a signal reached it";
        EXPECT_TRUE(app->running());
        // The next crowd may be given this window's id: not before twm is done with it.
        const uint32_t window = app->window();
        app.reset();
        ASSERT_TRUE(twm.letGo(window)) << "twm kept the frame of an ended client";
    }

    // This test's own process holds the crowded window: its search, cut short,
    // may hide a window of its own, before a quit and after.
    const CrowdedClient mine(screen.display(), crowd);
    ASSERT_TRUE(mine.isUp());
    const int me = int(QCoreApplication::applicationPid());
    EXPECT_EQ(WindowClose::askToClose(me, on(screen.display()), deadlines), std::nullopt);
    EXPECT_EQ(WindowClose::windowsGone(me, on(screen.display()), {}, deadlines), std::nullopt);
}

// A display that lets in only clients with its cookie, as a desktop's does: the
// cookie is the one of the authority file the process's own environment names.
TEST_F(WindowCloseTest, TheCookieComesFromTheProcessAuthorityFile)
{
    const QTemporaryDir dir;
    const QString authority = dir.filePath(QStringLiteral("Xauthority"));
    QFile file(authority);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Any host, any display (FamilyWild): the display's number is known only once
    // the server has picked it.
    const QByteArray name = "MIT-MAGIC-COOKIE-1";
    const QByteArray cookie = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    file.write(QByteArray::fromHex("ffff") + QByteArray(4, '\0') + QByteArray(1, '\0') + char(name.size()) + name
               + QByteArray(1, '\0') + char(cookie.size()) + cookie);
    file.close();
    const XServer guarded(true, {QStringLiteral("-auth"), authority});
    ASSERT_FALSE(guarded.display().isEmpty()) << guarded.why().toStdString();
    Recorder app(guarded.display(), {}, authority);
    ASSERT_NE(app.window(), 0u) << app.why().toStdString();

    EXPECT_EQ(WindowClose::askToClose(app.pid(), on(guarded.display()), deadlines), std::nullopt)
        << "let in without its cookie";
    EXPECT_EQ(WindowClose::askToClose(app.pid(), *ProcessDisplay::of(app.pid()), deadlines),
              QList<uint32_t>{app.window()});
    EXPECT_EQ(app.askedBy(), QByteArray("WM_DELETE_WINDOW"));
}

} // namespace

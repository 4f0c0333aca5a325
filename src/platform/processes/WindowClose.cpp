#include "platform/processes/WindowClose.h"

#include "platform/processes/WindowCreators.h"
#include "platform/processes/XConnection.h"

#include <QList>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>

namespace WindowClose {

namespace {

template<class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Bounds on what the X server hands back: windows listed, atoms in a list, bytes of
// a host name.
constexpr uint32_t maxWindows = 4096;
constexpr uint32_t maxAtoms = 1024;
constexpr uint32_t maxHostBytes = 256;
constexpr uint32_t sourceUserAction = 2; // _NET_CLOSE_WINDOW's "direct user action"

// WM_STATE's states: a window the manager shows on some workspace, or minimised.
constexpr uint32_t normalState = 1;
constexpr uint32_t iconicState = 3;

struct Atoms
{
    xcb_atom_t clientList, wmPid, supported, closeWindow, supportingCheck, protocols, deleteWindow, clientMachine,
        wmState;
};

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_NONE);
}

Atoms internAtoms(xcb_connection_t* c)
{
    return {atom(c, "_NET_CLIENT_LIST"), atom(c, "_NET_WM_PID"), atom(c, "_NET_SUPPORTED"),
            atom(c, "_NET_CLOSE_WINDOW"), atom(c, "_NET_SUPPORTING_WM_CHECK"), atom(c, "WM_PROTOCOLS"),
            atom(c, "WM_DELETE_WINDOW"), atom(c, "WM_CLIENT_MACHINE"), atom(c, "WM_STATE")};
}

// A property of 32-bit values of `type`, at most `limit` of them; empty when it is
// missing or of another type or format.
QList<uint32_t> values32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                         uint32_t limit)
{
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, property, type, 0, limit);
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    const int count = std::min(xcb_get_property_value_length(reply.get()) / 4, int(limit));
    return QList<uint32_t>(data, data + count);
}

// The whole of a property of 32-bit values of `type`; empty when it is missing or of
// another type or format, nothing when it holds more than `limit` values or the
// server did not answer.
std::optional<QList<uint32_t>> wholeValues32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                             xcb_atom_t type, uint32_t limit)
{
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, property, type, 0, limit);
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply)
        return std::nullopt;
    if (reply->type != type || reply->format != 32)
        return QList<uint32_t>{};
    if (reply->bytes_after > 0)
        return std::nullopt;
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    const int count = std::min(xcb_get_property_value_length(reply.get()) / 4, int(limit));
    return QList<uint32_t>(data, data + count);
}

// WM_CLIENT_MACHINE of the window; empty when it has none.
QByteArray clientMachine(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, property, XCB_ATOM_STRING, 0, maxHostBytes / 4);
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8)
        return {};
    const int length = std::min(xcb_get_property_value_length(reply.get()), int(maxHostBytes));
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
}

QByteArray hostName()
{
    char name[maxHostBytes + 1] = {};
    return ::gethostname(name, maxHostBytes) == 0 ? QByteArray(name) : QByteArray();
}

// The children of each of `windows`, bottom first, asked all at once. `cut` is set
// when one has more than `limit` (only the first `limit` of its children are
// given), and when one is gone meanwhile or the server did not answer for it (none
// are given): what a window held before it went may have moved to where a search
// has looked already (a window manager that ends gives its clients back to the
// root).
QList<QList<uint32_t>> childrenOfEach(xcb_connection_t* connection, const QList<uint32_t>& windows, uint32_t limit,
                                      bool& cut)
{
    QList<xcb_query_tree_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (const uint32_t window : windows)
        cookies.append(xcb_query_tree(connection, window));
    QList<QList<uint32_t>> children;
    children.reserve(windows.size());
    for (const xcb_query_tree_cookie_t cookie : cookies) {
        const ReplyPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, cookie, nullptr), &std::free);
        if (!tree) {
            cut = true;
            children.append(QList<uint32_t>());
            continue;
        }
        const xcb_window_t* first = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        cut = cut || count > int(limit);
        children.append(QList<uint32_t>(first, first + std::min(count, int(limit))));
    }
    return children;
}

// Whether each of `windows` carries WM_STATE, asked all at once.
QList<bool> carryState(xcb_connection_t* connection, const QList<uint32_t>& windows, xcb_atom_t wmState)
{
    QList<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (const uint32_t window : windows)
        cookies.append(xcb_get_property(connection, 0, window, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
    QList<bool> carry;
    carry.reserve(windows.size());
    for (const xcb_get_property_cookie_t cookie : cookies) {
        const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr),
                                                       &std::free);
        carry.append(reply && reply->type != XCB_NONE);
    }
    return carry;
}

// Levels of windows a frame is searched for its client, and windows looked at in
// each frame, below the root's child. Each root child has a search of its own: a
// client with thousands of windows under one of its own uses up only its own.
constexpr int maxFrameDepth = 6;
constexpr uint32_t maxFrameWindows = 4096;

// What the search of one root child found.
struct InFrame
{
    enum class Found { client, none, cutShort } found = Found::none;
    xcb_window_t client = XCB_NONE;
};

// The client a reparenting window manager's frame holds: the first window below
// `frame`, level by level, that carries WM_STATE (as xprop and xdotool find it).
// Cut short when the frame holds more windows than the search looks at, or deeper
// ones, before a client is found: there may be one further down; and when a window
// in it goes while it is searched.
InFrame clientIn(xcb_connection_t* connection, xcb_window_t frame, xcb_atom_t wmState)
{
    QList<uint32_t> level{frame};
    uint32_t budget = maxFrameWindows;
    for (int depth = 0; depth < maxFrameDepth && !level.isEmpty(); ++depth) {
        bool cut = false;
        QList<uint32_t> below;
        for (const QList<uint32_t>& children : childrenOfEach(connection, level, budget, cut))
            below += children;
        if (below.size() > qsizetype(budget)) {
            below.resize(budget);
            cut = true;
        }
        budget -= uint32_t(below.size());
        const QList<bool> carry = carryState(connection, below, wmState);
        for (qsizetype i = 0; i < below.size(); ++i) {
            if (carry[i])
                return {InFrame::Found::client, below[i]};
        }
        if (cut || (budget == 0 && !below.isEmpty()))
            return {InFrame::Found::cutShort};
        level = below;
    }
    // The deepest level looked at: windows below it were not searched.
    bool cut = false;
    const QList<QList<uint32_t>> deeper = childrenOfEach(connection, level, 1, cut);
    if (cut || std::any_of(deeper.begin(), deeper.end(), [](const QList<uint32_t>& c) { return !c.isEmpty(); }))
        return {InFrame::Found::cutShort};
    return {};
}

QList<uint32_t> mappedOf(xcb_connection_t* connection, const QList<uint32_t>& windows)
{
    QList<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (const uint32_t window : windows)
        cookies.append(xcb_get_window_attributes(connection, window));
    QList<uint32_t> mapped;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const ReplyPtr<xcb_get_window_attributes_reply_t> reply(
            xcb_get_window_attributes_reply(connection, cookies[i], nullptr), &std::free);
        if (reply && reply->map_state == XCB_MAP_STATE_VIEWABLE)
            mapped.append(windows[i]);
    }
    return mapped;
}

// The top-level client windows, and where the search for them was cut short.
struct TopLevel
{
    QList<uint32_t> clients;
    QList<uint32_t> frames;   // root children a client was found in
    QList<uint32_t> cutShort; // root children whose search stopped early
};

// A window manager that names itself runs: the check window the root names names
// itself. One that was killed leaves its properties on the root, the check naming a
// window gone with it.
bool namedManagerRuns(xcb_connection_t* connection, xcb_window_t root, const Atoms& a)
{
    const QList<uint32_t> check = values32(connection, root, a.supportingCheck, XCB_ATOM_WINDOW, 1);
    return !check.isEmpty() && values32(connection, check[0], a.supportingCheck, XCB_ATOM_WINDOW, 1) == check;
}

// The top-level client windows. The window manager's client list where it keeps
// one and still runs (the list of one that ended names the windows of its time, not
// those shown since); otherwise as the ICCCM finds them: a child of the root that
// carries WM_STATE, mapped or not, or else the first window below it that does (a
// reparenting manager's frame holds its client, and unmaps the frame of a
// minimised one, so unmapped frames are searched too). Where no window carries
// WM_STATE (no window manager), the root's mapped children. Nothing when the server
// did not answer, or holds more windows than are looked at.
std::optional<TopLevel> topLevelWindows(xcb_connection_t* connection, xcb_window_t root, const Atoms& a)
{
    const std::optional<QList<uint32_t>> managed = wholeValues32(connection, root, a.clientList, XCB_ATOM_WINDOW, maxWindows);
    if (!managed)
        return std::nullopt;
    if (!managed->isEmpty() && namedManagerRuns(connection, root, a))
        return TopLevel{*managed, {}, {}};
    bool cut = false;
    const QList<QList<uint32_t>> rootChildren = childrenOfEach(connection, {root}, maxWindows, cut);
    if (cut || xcb_connection_has_error(connection))
        return std::nullopt;
    const QList<uint32_t> top = rootChildren.value(0);
    const QList<bool> carry = carryState(connection, top, a.wmState);
    TopLevel found;
    for (qsizetype i = 0; i < top.size(); ++i) {
        if (carry[i]) {
            found.clients.append(top[i]);
            continue;
        }
        const InFrame inFrame = clientIn(connection, top[i], a.wmState);
        if (inFrame.found == InFrame::Found::client) {
            found.clients.append(inFrame.client);
            found.frames.append(top[i]);
        } else if (inFrame.found == InFrame::Found::cutShort) {
            found.cutShort.append(top[i]);
        }
    }
    // No window carries WM_STATE: no window manager (or none that has framed a
    // client yet; windowsOf tells then whether a search cut short may hide one).
    if (found.clients.isEmpty())
        found.clients = mappedOf(connection, top);
    return found;
}

// Some client redirects the root's children: a window manager runs, named or not.
bool managerRuns(xcb_connection_t* connection, xcb_window_t root)
{
    const ReplyPtr<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr), &std::free);
    return !reply || (reply->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
}

// Whether a root child whose search stopped early may hold a window of process
// `pid`: the process made it, or the window manager did (its frames hold the
// clients), or who made it cannot be told. `makers` are the creators of the cut
// short children, then of the frames a client was found in; nothing without the X
// Resource extension. A window manager is known by the frames it made; one that
// runs with no frame found cannot be told from any other client.
bool mayHoldWindowOf(int pid, const std::optional<QList<int>>& makers, qsizetype cutShort, bool managerRunning)
{
    if (!makers)
        return true;
    const QList<int> frameMakers = makers->mid(cutShort);
    if (std::any_of(frameMakers.begin(), frameMakers.end(), [](int maker) { return maker <= 0; }))
        return true;
    for (qsizetype i = 0; i < cutShort; ++i) {
        const int maker = makers->value(i, -1);
        if (maker <= 0 || maker == pid || frameMakers.contains(maker))
            return true;
        if (frameMakers.isEmpty() && managerRunning)
            return true;
    }
    return false;
}

// A window manager handles _NET_CLOSE_WINDOW.
bool managerCloses(xcb_connection_t* connection, xcb_window_t root, const Atoms& a)
{
    return namedManagerRuns(connection, root, a)
           && values32(connection, root, a.supported, XCB_ATOM_ATOM, maxAtoms).contains(a.closeWindow);
}

bool isWindowOf(xcb_connection_t* connection, xcb_window_t window, int pid, const QByteArray& host, const Atoms& a)
{
    if (values32(connection, window, a.wmPid, XCB_ATOM_CARDINAL, 1) != QList<uint32_t>{uint32_t(pid)})
        return false;
    const QByteArray machine = clientMachine(connection, window, a.clientMachine);
    return machine.isEmpty() || machine == host;
}

void sendMessage(xcb_connection_t* connection, xcb_window_t destination, uint32_t mask, xcb_window_t window,
                 xcb_atom_t type, uint32_t first, uint32_t second)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = first;
    event.data.data32[1] = second;
    xcb_send_event(connection, 0, destination, mask, reinterpret_cast<const char*>(&event));
}

bool takesDeleteWindow(xcb_connection_t* connection, xcb_window_t window, const Atoms& a)
{
    return values32(connection, window, a.protocols, XCB_ATOM_ATOM, maxAtoms).contains(a.deleteWindow);
}

// Only a window that takes WM_DELETE_WINDOW is asked: a window manager destroys one
// that does not, which is no request to quit.
bool askWindow(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, bool viaManager, const Atoms& a)
{
    if (!takesDeleteWindow(connection, window, a))
        return false;
    if (viaManager) {
        sendMessage(connection, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, window,
                    a.closeWindow, XCB_CURRENT_TIME, sourceUserAction);
    } else {
        // What a window manager would do itself.
        sendMessage(connection, window, XCB_EVENT_MASK_NO_EVENT, window, a.protocols, a.deleteWindow, XCB_CURRENT_TIME);
    }
    return true;
}

// Not withdrawn. A window manager keeps WM_STATE: Normal or Iconic is a window the
// user can see or bring back, mapped or not (another workspace's windows may be
// unmapped and left Normal); a window the application withdrew (it hid it) has
// WM_STATE Withdrawn or none, and is unmapped. With no window manager nothing sets
// WM_STATE: a mapped window is shown.
bool isShown(xcb_connection_t* connection, xcb_window_t window, const Atoms& a)
{
    const xcb_get_window_attributes_cookie_t cookie = xcb_get_window_attributes(connection, window);
    const QList<uint32_t> state = values32(connection, window, a.wmState, a.wmState, 1);
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, cookie, nullptr), &std::free);
    if (!attributes)
        return false; // destroyed meanwhile
    if (!state.isEmpty())
        return state[0] == normalState || state[0] == iconicState;
    return attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}

xcb_window_t rootOf(xcb_connection_t* connection, int screenNumber)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    return screens.rem > 0 ? screens.data->root : xcb_window_t(XCB_NONE);
}

// A connection of its own to the display, with what every question needs, for one
// conversation that ends by XConnection's deadline.
class Display
{
public:
    Display(DisplayDeadlines& deadlines, const XDisplay& display)
        : m_x(deadlines, display)
    {
        if (!m_x.isOpen())
            return;
        m_root = rootOf(m_x.get(), m_x.screen());
        if (m_root != XCB_NONE)
            m_atoms = internAtoms(m_x.get());
    }

    // Reached, and every answer so far came in time.
    bool isOpen() const { return m_root != XCB_NONE && m_x.isOpen(); }
    xcb_connection_t* connection() const { return m_x.get(); }
    xcb_window_t root() const { return m_root; }
    const Atoms& atoms() const { return m_atoms; }

    // The top-level windows that process `pid` made. The X server tells which client
    // made each; where it cannot (no X Resource extension, a client it has no pid
    // for, a display reached over TCP), the window's own _NET_WM_PID is read.
    // Nothing when the server did not answer a question: a window it did not say the
    // creator of may be the process's, and one without _NET_WM_PID (Tk's) would pass
    // for none. Nothing too when the search stopped early where a window of the
    // process may be.
    std::optional<QList<uint32_t>> windowsOf(int pid) const
    {
        const QByteArray host = hostName();
        const std::optional<TopLevel> top = topLevelWindows(connection(), m_root, m_atoms);
        if (!top)
            return std::nullopt;
        if (!top->cutShort.isEmpty()) {
            const std::optional<QList<int>> makers = creatorsOf(top->cutShort + top->frames);
            if (mayHoldWindowOf(pid, makers, top->cutShort.size(), managerRuns(connection(), m_root)))
                return std::nullopt;
        }
        const QList<uint32_t>& windows = top->clients;
        const std::optional<QList<int>> creators = creatorsOf(windows);
        if (creators && (creators->contains(-1) || creators->size() < windows.size()))
            return std::nullopt;
        QList<uint32_t> made;
        for (qsizetype i = 0; i < windows.size(); ++i) {
            const int creator = creators ? creators->value(i) : 0;
            if (creator == pid || (creator == 0 && isWindowOf(connection(), windows[i], pid, host, m_atoms)))
                made.append(windows[i]);
        }
        return made;
    }

    // Those that are shown; nothing when the server did not answer, or the
    // connection broke on the way (every question then reads as empty).
    std::optional<QList<uint32_t>> shownWindowsOf(int pid) const
    {
        std::optional<QList<uint32_t>> windows = windowsOf(pid);
        if (windows)
            windows->removeIf([&](uint32_t window) { return !isShown(connection(), window, m_atoms); });
        if (!isOpen())
            return std::nullopt;
        return windows;
    }

private:
    // The processes that made `windows`, as WindowCreators tells them; nothing over
    // TCP, where the pids the server tells are those of its own machine's clients,
    // a forwarder's (ssh's) for every application that reaches it through one.
    std::optional<QList<int>> creatorsOf(const QList<uint32_t>& windows) const
    {
        if (!m_x.isLocal())
            return std::nullopt;
        return WindowCreators::of(connection(), windows);
    }

    XConnection m_x;
    xcb_window_t m_root = XCB_NONE;
    Atoms m_atoms{};
};

} // namespace

std::optional<QList<uint32_t>> askToClose(int pid, const XDisplay& display, DisplayDeadlines& deadlines)
{
    if (pid <= 0 || display.name.isEmpty())
        return QList<uint32_t>{};
    const Display x(deadlines, display);
    if (!x.isOpen())
        return std::nullopt;
    xcb_connection_t* c = x.connection();
    const bool viaManager = managerCloses(c, x.root(), x.atoms());
    const std::optional<QList<uint32_t>> shown = x.shownWindowsOf(pid);
    if (!shown)
        return std::nullopt;
    QList<uint32_t> asked;
    for (const uint32_t window : *shown) {
        if (askWindow(c, x.root(), window, viaManager, x.atoms()))
            asked.append(window);
    }
    // A round trip, so that every message has reached the server before the
    // connection closes. One that broke, or whose deadline passed, on the way may
    // have read a window as one that takes no close message, or sent nothing.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!x.isOpen())
        return std::nullopt;
    return asked;
}

std::optional<int> shownWindows(int pid, const XDisplay& display, DisplayDeadlines& deadlines)
{
    if (pid <= 0 || display.name.isEmpty())
        return 0;
    const Display x(deadlines, display);
    if (!x.isOpen())
        return std::nullopt;
    const std::optional<QList<uint32_t>> shown = x.shownWindowsOf(pid);
    return shown ? std::optional<int>(int(shown->size())) : std::nullopt;
}

std::optional<bool> windowsGone(int pid, const XDisplay& display, const QList<uint32_t>& asked,
                                DisplayDeadlines& deadlines)
{
    if (pid <= 0 || display.name.isEmpty())
        return std::nullopt;
    const Display x(deadlines, display);
    if (!x.isOpen())
        return std::nullopt;
    for (const uint32_t window : asked) {
        const bool shown = isShown(x.connection(), window, x.atoms());
        if (!x.isOpen())
            return std::nullopt;
        if (shown)
            return false;
    }
    const std::optional<QList<uint32_t>> shown = x.shownWindowsOf(pid);
    if (!shown)
        return std::nullopt;
    return shown->isEmpty();
}

} // namespace WindowClose

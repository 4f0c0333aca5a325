#include "platform/processes/WindowClose.h"

#include "platform/processes/WindowCreators.h"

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

// The children of `window`, bottom first, at most `limit`; none for a window gone
// meanwhile, and none when the server did not answer (the caller then finds the
// connection broken).
QList<uint32_t> childrenOf(xcb_connection_t* connection, xcb_window_t window, uint32_t limit)
{
    const xcb_query_tree_cookie_t cookie = xcb_query_tree(connection, window);
    const ReplyPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, cookie, nullptr), &std::free);
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = std::min(xcb_query_tree_children_length(tree.get()), int(limit));
    return QList<uint32_t>(children, children + count);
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
// all, below the root's children.
constexpr int maxFrameDepth = 6;

// The client a reparenting window manager's frame holds: the first window below
// `frame`, level by level, that carries WM_STATE (as xprop and xdotool find it);
// XCB_NONE when none does. Each window looked at takes one from `budget`.
xcb_window_t clientIn(xcb_connection_t* connection, xcb_window_t frame, xcb_atom_t wmState, uint32_t& budget)
{
    QList<uint32_t> level{frame};
    for (int depth = 0; depth < maxFrameDepth && !level.isEmpty() && budget > 0; ++depth) {
        QList<uint32_t> below;
        for (const uint32_t window : std::as_const(level)) {
            const QList<uint32_t> children = childrenOf(connection, window, budget);
            budget -= uint32_t(children.size());
            below += children;
            if (budget == 0)
                break;
        }
        const QList<bool> carry = carryState(connection, below, wmState);
        for (qsizetype i = 0; i < below.size(); ++i) {
            if (carry[i])
                return below[i];
        }
        level = below;
    }
    return XCB_NONE;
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

// The top-level client windows. The window manager's client list where it keeps
// one; otherwise as the ICCCM finds them: a child of the root that carries
// WM_STATE, mapped or not, or else the first window below it that does (a
// reparenting manager's frame holds its client, and unmaps the frame of a
// minimised one, so unmapped frames are searched too). Where no window carries
// WM_STATE (no window manager), the root's mapped children. Nothing when the
// server did not answer.
std::optional<QList<uint32_t>> topLevelWindows(xcb_connection_t* connection, xcb_window_t root, const Atoms& a)
{
    const QList<uint32_t> managed = values32(connection, root, a.clientList, XCB_ATOM_WINDOW, maxWindows);
    if (!managed.isEmpty())
        return managed;
    const QList<uint32_t> top = childrenOf(connection, root, maxWindows);
    if (xcb_connection_has_error(connection))
        return std::nullopt;
    const QList<bool> carry = carryState(connection, top, a.wmState);
    uint32_t budget = maxWindows;
    QList<uint32_t> clients;
    for (qsizetype i = 0; i < top.size(); ++i) {
        if (carry[i])
            clients.append(top[i]);
        else if (const xcb_window_t client = clientIn(connection, top[i], a.wmState, budget); client != XCB_NONE)
            clients.append(client);
    }
    if (!clients.isEmpty())
        return clients;
    return mappedOf(connection, top);
}

// A window manager runs (its check window names itself) and handles _NET_CLOSE_WINDOW.
bool managerCloses(xcb_connection_t* connection, xcb_window_t root, const Atoms& a)
{
    const QList<uint32_t> check = values32(connection, root, a.supportingCheck, XCB_ATOM_WINDOW, 1);
    if (check.isEmpty() || values32(connection, check[0], a.supportingCheck, XCB_ATOM_WINDOW, 1) != check)
        return false;
    return values32(connection, root, a.supported, XCB_ATOM_ATOM, maxAtoms).contains(a.closeWindow);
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

// A connection of its own to the display, with what every question needs.
class Display
{
public:
    explicit Display(const QString& display)
        : m_connection(display.isEmpty() ? nullptr : xcb_connect(display.toLocal8Bit().constData(), &m_screen),
                       &disconnect)
    {
        if (!m_connection || xcb_connection_has_error(m_connection.get()))
            return;
        m_root = rootOf(m_connection.get(), m_screen);
        if (m_root != XCB_NONE)
            m_atoms = internAtoms(m_connection.get());
    }

    bool isOpen() const { return m_root != XCB_NONE; }
    xcb_connection_t* connection() const { return m_connection.get(); }
    xcb_window_t root() const { return m_root; }
    const Atoms& atoms() const { return m_atoms; }

    // The top-level windows that process `pid` made. The X server tells which client
    // made each; where it cannot (no X Resource extension, a client it has no pid
    // for), the window's own _NET_WM_PID is read. Nothing when the server did not
    // answer a question: a window it did not say the creator of may be the
    // process's, and one without _NET_WM_PID (Tk's) would pass for none.
    std::optional<QList<uint32_t>> windowsOf(int pid) const
    {
        const QByteArray host = hostName();
        const std::optional<QList<uint32_t>> windows = topLevelWindows(connection(), m_root, m_atoms);
        if (!windows)
            return std::nullopt;
        const std::optional<QList<int>> creators = WindowCreators::of(connection(), *windows);
        if (creators && creators->contains(-1))
            return std::nullopt;
        QList<uint32_t> made;
        for (qsizetype i = 0; i < windows->size(); ++i) {
            const int creator = creators ? creators->value(i) : 0;
            if (creator == pid || (creator == 0 && isWindowOf(connection(), windows->at(i), pid, host, m_atoms)))
                made.append(windows->at(i));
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
        if (xcb_connection_has_error(connection()))
            return std::nullopt;
        return windows;
    }

private:
    static void disconnect(xcb_connection_t* connection)
    {
        if (connection)
            xcb_disconnect(connection);
    }

    int m_screen = 0;
    std::unique_ptr<xcb_connection_t, decltype(&disconnect)> m_connection;
    xcb_window_t m_root = XCB_NONE;
    Atoms m_atoms{};
};

} // namespace

std::optional<int> askToClose(int pid, const QString& display)
{
    if (pid <= 0 || display.isEmpty())
        return 0;
    const Display x(display);
    if (!x.isOpen())
        return std::nullopt;
    xcb_connection_t* c = x.connection();
    const bool viaManager = managerCloses(c, x.root(), x.atoms());
    const std::optional<QList<uint32_t>> shown = x.shownWindowsOf(pid);
    if (!shown)
        return std::nullopt;
    int asked = 0;
    for (const uint32_t window : *shown) {
        if (askWindow(c, x.root(), window, viaManager, x.atoms()))
            ++asked;
    }
    // A round trip, so that every message has reached the server before the
    // connection closes.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // A connection that broke on the way read every window as one that takes no
    // close message.
    if (asked == 0 && xcb_connection_has_error(c))
        return std::nullopt;
    return asked;
}

std::optional<int> shownWindows(int pid, const QString& display)
{
    if (pid <= 0)
        return 0;
    const Display x(display);
    if (!x.isOpen())
        return std::nullopt;
    const std::optional<QList<uint32_t>> shown = x.shownWindowsOf(pid);
    return shown ? std::optional<int>(int(shown->size())) : std::nullopt;
}

} // namespace WindowClose

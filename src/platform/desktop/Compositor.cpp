/*
 * Tells whether windows are composited. A Wayland platform counts as yes at once. Under X11 it
 * reads the screen number from DISPLAY, interns the atom _NET_WM_CM_S<n> on Qt's own xcb
 * connection, and checks whether that selection has an owner.
 */
#include "platform/desktop/Compositor.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace Compositor {

namespace {

// xcb hands back replies allocated with malloc, so this pointer releases them with std::free when
// it leaves scope.
template<class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

bool hasSelectionOwner(xcb_connection_t* connection, const QByteArray& selection)
{
    // Passing 0 as only_if_exists creates the atom when it is missing, so the lookup still
    // succeeds; the selection then has no owner.
    const xcb_intern_atom_cookie_t atomCookie =
        xcb_intern_atom(connection, 0, uint16_t(selection.size()), selection.constData());
    const ReplyPtr<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    // Errors are dropped (nullptr), so a failed request reads as "not compositing".
    if (!atom)
        return false;
    const xcb_get_selection_owner_cookie_t ownerCookie = xcb_get_selection_owner(connection, atom->atom);
    const ReplyPtr<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, ownerCookie, nullptr), &std::free);
    return owner && owner->owner != XCB_NONE;
}

} // namespace

int screenNumber(const QString& display)
{
    // For ":1.2" the colon is at 0 and the dot at 2, so "2" is parsed. "host:0" has no dot and
    // gives 0, as does a negative or non-numeric suffix.
    const qsizetype colon = display.lastIndexOf(u':');
    const qsizetype dot = display.indexOf(u'.', colon + 1);
    if (colon < 0 || dot < 0)
        return 0;
    bool ok = false;
    const int number = display.mid(dot + 1).toInt(&ok);
    return ok && number >= 0 ? number : 0;
}

bool isActive()
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return true;
    // Under a plain QCoreApplication (no GUI) there is no display connection to ask.
    const auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const auto* x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    const int screen = screenNumber(qEnvironmentVariable("DISPLAY"));
    return hasSelectionOwner(x11->connection(), "_NET_WM_CM_S" + QByteArray::number(screen));
}

} // namespace Compositor

/*
 * Tells whether an executable belongs to the desktop session by exact, case-sensitive match of its
 * last path segment against a fixed set of process names. The set is built once, on first use, as
 * a function-local static, so every call shares one table.
 */
#include "platform/processes/SessionProcesses.h"

#include <QSet>

namespace SessionProcesses {

namespace {

const QSet<QString>& names()
{
    static const QSet<QString> table{
        // desktop shells and panels
        QStringLiteral("gnome-shell"), QStringLiteral("plasmashell"), QStringLiteral("xfce4-panel"),
        QStringLiteral("xfdesktop"), QStringLiteral("cinnamon"), QStringLiteral("mate-panel"),
        QStringLiteral("lxpanel"), QStringLiteral("lxqt-panel"), QStringLiteral("budgie-panel"),
        // compositors and window managers
        QStringLiteral("kwin_x11"), QStringLiteral("kwin_wayland"), QStringLiteral("mutter"),
        QStringLiteral("xfwm4"), QStringLiteral("marco"), QStringLiteral("muffin"), QStringLiteral("openbox"),
        QStringLiteral("sway"), QStringLiteral("Hyprland"), QStringLiteral("weston"), QStringLiteral("labwc"),
        QStringLiteral("wayfire"), QStringLiteral("picom"), QStringLiteral("compiz"),
        // X servers
        QStringLiteral("Xorg"), QStringLiteral("Xwayland"), QStringLiteral("X"), QStringLiteral("Xvfb"),
        // session managers
        QStringLiteral("gnome-session-binary"), QStringLiteral("gnome-session"), QStringLiteral("ksmserver"),
        QStringLiteral("startplasma-x11"), QStringLiteral("startplasma-wayland"), QStringLiteral("plasma_session"),
        QStringLiteral("xfce4-session"), QStringLiteral("mate-session"), QStringLiteral("cinnamon-session"),
        QStringLiteral("lxsession"), QStringLiteral("lxqt-session"), QStringLiteral("gdm-x-session"),
        QStringLiteral("gdm-wayland-session"),
        // the user's service manager and message bus
        QStringLiteral("systemd"), QStringLiteral("dbus-daemon"), QStringLiteral("dbus-broker"),
        QStringLiteral("dbus-broker-launch"),
    };
    return table;
}

} // namespace

bool contains(const QString& path)
{
    // section(u'/', -1) keeps the text after the last slash: "/usr/bin/Xorg" gives "Xorg" and a
    // bare "sway" stays "sway". A path ending in "/" gives an empty name, which matches nothing.
    return names().contains(path.section(u'/', -1));
}

} // namespace SessionProcesses

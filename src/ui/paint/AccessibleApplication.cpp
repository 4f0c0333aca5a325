/*
 * Provides the accessibility reading of the application object, whose children are its top-level
 * windows. windowsRead builds that list afresh on every call. Popups are left out unless
 * readAsWindow has marked their widget with a property, and readAsWindow also deletes an existing
 * application interface that is not of this class. childCount, child and indexOfChild each rebuild
 * the same list, so their indexes agree only while the set of windows stays unchanged between
 * calls.
 */
#include "ui/paint/AccessibleApplication.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace {

constexpr char windowProperty[] = "accessibleWindow";

// The windows a reader finds in the application: every top-level window but
// the desktop and the popups, except those read as windows.
QObjectList windowsRead()
{
    QObjectList roots;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->type() == Qt::Desktop)
            continue;
        QAccessibleInterface* root = window->accessibleRoot();
        QObject* object = root ? root->object() : nullptr;
        // A window whose accessible root has no object is not counted at all.
        if (!object)
            continue;
        const auto* widget = object->isWidgetType() ? static_cast<const QWidget*>(object) : nullptr;
        // A popup passes only if its root object is a widget marked by readAsWindow, so a popup
        // rooted in any other object is always skipped.
        if (window->type() == Qt::Popup && !(widget && AccessibleApplication::isReadAsWindow(widget)))
            continue;
        roots.append(object);
    }
    return roots;
}

} // namespace

AccessibleApplication::AccessibleApplication()
    : QAccessibleObject(qApp)
{
}

void AccessibleApplication::readAsWindow(QWidget* popup, const QString& name)
{
    // This is the property that isReadAsWindow reads back.
    popup->setProperty(windowProperty, true);
    popup->setAccessibleName(name);
    // A reading of the application made before the kit's was installed is Qt's,
    // which lists no popup: it gives way to the kit's.
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    if (application && !dynamic_cast<AccessibleApplication*>(application))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(application));
}

bool AccessibleApplication::isReadAsWindow(const QWidget* widget)
{
    // The isWindow check means a marked widget no longer counts once it stops being a window.
    return widget->isWindow() && widget->property(windowProperty).toBool();
}

int AccessibleApplication::childCount() const
{
    return int(windowsRead().size());
}

QAccessibleInterface* AccessibleApplication::child(int index) const
{
    const QObjectList windows = windowsRead();
    if (index < 0 || index >= windows.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(windows.at(index));
}

int AccessibleApplication::indexOfChild(const QAccessibleInterface* child) const
{
    // A null child gives -1, and so does an object that windowsRead does not list.
    return child ? int(windowsRead().indexOf(child->object())) : -1;
}

QAccessibleInterface* AccessibleApplication::focusChild() const
{
    QWindow* window = QGuiApplication::focusWindow();
    // Taken straight from the focus window, without the filtering that windowsRead applies.
    return window ? window->accessibleRoot() : nullptr;
}

QString AccessibleApplication::text(QAccessible::Text kind) const
{
    switch (kind) {
    case QAccessible::Name:
        return QGuiApplication::applicationName();
    case QAccessible::Description:
        // The description is the path of the running executable.
        return QGuiApplication::applicationFilePath();
    default:
        return {};
    }
}

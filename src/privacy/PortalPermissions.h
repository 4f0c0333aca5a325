#pragma once

#include <QList>
#include <QString>

#include <optional>

// The desktop portal's permission store as `flatpak permissions` prints it: one
// row per table, object and application, tab separated (table, object, application
// ID, the permissions joined by commas, data). Pure; any thread.
namespace PortalPermissions {

// An application allowed an object of a table ("yes" is its first permission).
struct Grant
{
    QString table;  // "devices", "screenshot"…
    QString object; // "camera", "microphone", "screenshot"…
    QString app;    // "org.gnome.Cheese"
};

// The grants of `text`, in row order; rows of another shape, refusals and rows
// without an application are passed over, and at most 10,000 rows are read. None
// when lines were printed and not one has the store's shape: that is no answer of
// the store (an empty store prints nothing).
std::optional<QList<Grant>> parse(const QString& text);

} // namespace PortalPermissions

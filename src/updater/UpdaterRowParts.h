#pragma once

#include "updater/UpdaterApp.h"

#include <QString>
#include <QUrl>

#include <functional>

class QHBoxLayout;
class QWidget;

// What the App Updater's rows share.
namespace UpdaterRowParts {

// Opens a web address in the default browser (tests put a recorder in its place).
using LinkOpener = std::function<void(const QUrl&)>;

// Opens `url` only when it is a web address; anything else a feed names opens nothing.
void openWebLink(const LinkOpener& open, const QUrl& url);

// The row's layout: icon, two lines, a flexible space, then the controls.
QHBoxLayout* rowLayout(QWidget* row);

// The second line of a row: `from` faint, an arrow, `to` in green and semibold,
// then `after` faint (when not empty).
QWidget* versionLine(const QString& from, const QString& to, const QString& after = {});

// The app's context menu: "Show in Folder", and "Open update feed" for an app
// updated through a feed.
void addAppMenu(QWidget* row, const UpdaterApp& app, const LinkOpener& open);

} // namespace UpdaterRowParts

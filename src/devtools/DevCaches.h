#pragma once

#include "devtools/DevEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

// The package managers' download caches: one catalogue of thirteen rows, each
// with the places the tool keeps its cache on a Mac and, after them, on Linux.
namespace DevCaches {

struct Row
{
    QString name;
    QStringList paths;      // path texts as DevLocations resolves them
    QStringList linuxPaths; // "$XDG_CACHE_HOME/…", "$XDG_DATA_HOME/…", "~/…"
    bool safe = true;       // offered ticked, without a warning badge
    std::optional<QString> badge; // the warning badge of a row that is not safe
    QString note;
};

const QList<Row>& catalogue();

// A row's candidate folders, resolved, in order, each path once.
QStringList candidates(const Row& row);

// One entry per candidate folder that exists with its real path in the home folder
// (a link to a folder there counts), rows in catalogue order; sizes not measured.
QList<DevEntry> entries();

} // namespace DevCaches

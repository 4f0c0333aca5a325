#pragma once

#include <QMetaType>
#include <QString>

#include <utility>

// One line of the process list: what was read when listing, enough to find the
// same process again before signalling it.
struct ProcessRow
{
    int id = 0;          // the process id
    QString name;        // display name from the executable's path
    double cpu = 0;      // percent of one processor over the process's lifetime
    qint64 memory = 0;   // resident bytes
    QString path;        // the executable
    qint64 startTicks = 0; // when it started, in clock ticks after boot
    QString commandLine;   // its arguments, joined by spaces

    // The same process from one listing to the next: its id, and when it started,
    // since ids are reused.
    using Key = std::pair<int, qint64>;
    Key key() const { return {id, startTicks}; }

    friend bool operator==(const ProcessRow&, const ProcessRow&) = default;
};

Q_DECLARE_METATYPE(ProcessRow)

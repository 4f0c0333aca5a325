#pragma once

#include <QMetaType>
#include <QString>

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

    friend bool operator==(const ProcessRow&, const ProcessRow&) = default;
};

Q_DECLARE_METATYPE(ProcessRow)

#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

// The tool whose state a command changes.
enum class DevRefresh { brew, docker, simulators };

// One confirmable clean-up of a developer tool: what it removes, and the exact
// program and arguments it runs (never a shell line).
struct DevCommand
{
    QUuid id = QUuid::createUuid();
    QString title;
    QString message;
    QString summary;
    QStringList preview;
    QString exe; // full path; empty when the tool was not found
    QStringList args;
    double timeout = 60; // seconds
    bool danger = false; // removes data for good
    DevRefresh refresh = DevRefresh::brew;

    // The program's name and its arguments, joined by blanks.
    QString commandLine() const;
};

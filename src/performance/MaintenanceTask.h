#pragma once

#include "platform/desktop/MaintenanceCommands.h"

#include <QMetaType>
#include <QString>

// One maintenance command of the Performance screen.
struct MaintenanceTask
{
    QString id;     // key of its result
    QString title;
    QString detail; // shown until it has a result
    QString icon;   // symbol name
    bool admin = false; // runs after the password prompt
    MaintenanceCommands::Command command;
};

Q_DECLARE_METATYPE(MaintenanceTask)

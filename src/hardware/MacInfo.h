#pragma once

#include "platform/desktop/PlatformWords.h"

#include <QString>
#include <QSysInfo>

// Facts about this machine, each ready to show.
struct MacInfo
{
    QString modelName = PlatformWords::unknownModel();
    QString modelIdentifier;
    QString chip;   // processor description
    QString cores;  // "8 cores", or with the performance and efficiency split
    QString memory; // installed memory as a byte count
    QString osVersion = QSysInfo::prettyProductName();
};

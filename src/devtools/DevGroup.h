#pragma once

#include "devtools/DevEntry.h"
#include "devtools/DevSection.h"

#include <QList>
#include <QString>

#include <optional>

// A titled group of removable items: one card of the results.
struct DevGroup
{
    QString id;
    DevSection section = DevSection::projects;
    QString title;
    QString detail;
    QString icon;
    QList<DevEntry> entries;
    bool expanded = false;
    std::optional<QString> warning;
};

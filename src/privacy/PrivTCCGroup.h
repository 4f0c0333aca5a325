#pragma once

#include "privacy/PrivTCCClient.h"

#include <QList>
#include <QString>

// One privacy permission with the apps allowed it.
struct PrivTCCGroup
{
    QString service;
    QString title;
    QString icon;
    QString pane;
    QList<PrivTCCClient> clients; // by lower-cased name
};

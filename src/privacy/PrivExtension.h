#pragma once

#include "privacy/PrivBrowser.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// One browser extension found in a profile.
struct PrivExtension
{
    QUuid id = QUuid::createUuid(); // new for every entry of every scan
    PrivBrowser browser;
    QString profile; // the profile's display name
    QString extID;
    QString name;
    QString version; // "?" when none is given
    QString location; // what a removal takes away
    qint64 size = 0;
    std::optional<QDateTime> updated;
};

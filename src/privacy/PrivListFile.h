#pragma once

#include <QString>
#include <QUuid>

// One recent-item list, or one shell history file or folder.
struct PrivListFile
{
    QUuid id = QUuid::createUuid();
    QString path;
    qint64 size = 0;
    QString label;
    bool selected = false;
};

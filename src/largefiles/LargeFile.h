#pragma once

#include "util/FileKind.h"

#include <QDateTime>
#include <QMetaType>
#include <QUrl>
#include <QUuid>

#include <optional>

// One file (or measured package) found by the large-file walk.
struct LargeFile
{
    QUuid id;                          // new for each finding
    QUrl url;                          // as the walk reached it
    qint64 size = 0;                   // allocated bytes; a package's whole content
    std::optional<QDateTime> modified; // content modification date, when known
    bool selected = false;

    FileKind kind() const;
    // A library its own application manages (photos, music, films, projects):
    // shown, never selectable.
    bool isManagedLibrary() const;
};

Q_DECLARE_METATYPE(LargeFile)

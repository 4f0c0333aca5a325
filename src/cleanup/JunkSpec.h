#pragma once

#include "cleanup/Safety.h"
#include "cleanup/SkipName.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The definition of one junk category: the folders whose top-level entries it offers.
struct JunkSpec
{
    QString id;     // stable key, also the identity of its card
    QString title;  // shown on the card and while it is scanned
    QString detail; // one-line description; also starts the removal reason
    QString icon;   // symbol name of the card's icon tile
    Safety safety = Safety::safe;
    bool permanent = false; // deleted for good, never moved to the Trash
    QStringList roots;      // "~/…" means the home folder; "~/.Trash" the Trash's items
    std::optional<QSet<QString>> extensions; // lower-case; when set, only these are offered
    QSet<QString> skip;                      // entry names never offered (exact case)
    QList<SkipName> linuxSkip;               // … and never offered from its Linux places
};

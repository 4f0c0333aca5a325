#pragma once

#include "platform/files/Trash.h"
#include "removal/AdminHelper.h"
#include "removal/PlanItem.h"
#include "removal/TrashedIdentity.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class Exclusions;

// The one shell script of the administrator pass: the plan's prelude lines, each run
// in a shell of its own, then one line that runs the brimstack executable as the
// administrator helper (AdminHelper) over the items, handed to it on its standard
// input (`input`: no number or length of paths meets the system's cap on an argument
// list). The helper prints OK:i or FAIL:i (i the item's index in the item list), and
// MOVED:i once a moved item has left its place. Items move into the Trash's files
// folder under a name reserved beforehand, or are deleted; the helper acts on the
// path the guard check resolved, through its folder opened without links, and checks
// it again when it runs.
struct AdminScript
{
    struct Context
    {
        qint64 now = 0; // seconds since 1970, used in the names of collisions
        uint uid = 0;   // owner given to moved items
        uint gid = 0;
        QString helper = AdminHelper::executable(); // the executable run as the helper
        QList<TrashedIdentity> ownTrashed = {};     // what this application moved to a Trash
        static Context current();
    };

    struct ItemLine
    {
        PlanItem item;
        QString source;                 // the checked path the line acts on
        bool inScript = false;          // false: held, unresolved, a mount or no free name; it fails
        Trash::Reservation destination; // valid when the item moves to the Trash
        bool nameTooLong = false;       // no name in the Trash leaves room for its info file's
        qint64 freed = 0;               // counted as freed once the item is gone
    };

    QString text;       // empty when there is nothing to run
    QByteArray input;   // the helper's request, for the script's standard input
    QList<ItemLine> itemLines; // one per item, by index

    // Items held by `exclusions` (or protected) stay out of the script; the helper
    // reads the same list from the folder of its settings.
    static AdminScript build(const QList<PlanItem>& items, const QStringList& prelude, bool toTrash,
                             const Exclusions& exclusions, const Context& context = Context::current());

    // Drops the reservations of items that did not move (all but `moved`).
    void releaseUnmoved(const QSet<int>& moved) const;
};

#pragma once

#include "removal/PlanItem.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What a module asks to remove; reviewed, edited and confirmed as a whole.
struct RemovalPlan
{
    QString title;              // names the plan in the review
    QString module;             // the label written into every history entry
    QList<PlanItem> items;      // in the order the module lists them
    bool toTrash = true;        // move to the Trash (true) or delete for good (false)
    bool allowPermanent = true; // the review may switch to deletion for good
    std::optional<QString> note;
    // A step run on the main thread before anything is removed (quitting an
    // application, say); the removal waits for its future and follows it whatever
    // it achieved.
    std::function<QFuture<void>()> prelude;
    QStringList adminPrelude;   // shell lines the administrator pass runs first
    // The outcome's message when the items' checks kept `count` of them; none for
    // the general one.
    std::function<QString(qsizetype count)> keptMessage;

    // What the outcome says when checks kept `count` items.
    QString keptText(qsizetype count) const
    {
        if (keptMessage)
            return keptMessage(count);
        return count == 1 ? QStringLiteral("1 item changed since it was found and was kept.")
                          : QStringLiteral("%1 items changed since they were found and were kept.").arg(count);
    }
};

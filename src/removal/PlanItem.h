#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>

// One candidate of a removal plan.
struct PlanItem
{
    QUuid id = QUuid::createUuid();
    QUrl url;                   // the file or folder as the module found it
    qint64 size = 0;            // bytes as the module measured them; counted as freed
    QString reason;             // why it is proposed, shown in the review
    bool permanentOnly = false; // never moved to the Trash, always deleted
    bool needsAdmin = false;    // system-owned: removed only in the administrator pass
    bool include = true;        // ticked: removed on confirmation
    // Asked off the main thread just before the item is removed, whether it is still
    // what the module found (a duplicate whose kept copy is still there, say): false
    // keeps the item, which then counts as failed. None: nothing to ask.
    std::function<bool()> check;

    QString path() const { return url.toLocalFile(); }
};

#include "removal/ChosenItems.h"

#include "platform/files/FileStatus.h"
#include "platform/files/StandardPath.h"
#include "removal/RemovalGuard.h"

#include <QFileInfo>
#include <QHash>

namespace ChosenItems {

namespace {

constexpr qsizetype kNone = -1;

// Where an item really is: its real parent folder joined with its own name. None
// for a held item, or one whose parent cannot be resolved: it takes nothing along
// and is taken along by nothing.
QString realPathOf(const PlanItem& item, const Exclusions& exclusions)
{
    const RemovalGuard::Checked checked = RemovalGuard::check(item.path(), exclusions);
    return checked.verdict == RemovalGuard::Verdict::Allowed ? checked.path : QString();
}

// Removing a link removes the link only: it holds nothing.
bool isLink(const QString& path)
{
    const std::optional<FileStatus> status = FileStatus::of(path);
    return status && status->isLink();
}

QString parentOf(const QString& path)
{
    return path == u"/" ? QString() : QFileInfo(path).path();
}

// For each item, the index of an item that takes it along (kNone when none does).
// Nesting is decided on real paths only: an item reached through a linked folder
// lies where the link leads, not inside the link.
QList<qsizetype> takenAlongBy(const QList<PlanItem>& ticked, const Exclusions& exclusions)
{
    QStringList paths;
    QHash<QString, qsizetype> firstWithPath;
    QHash<QString, qsizetype> firstFolderWithPath; // items that can hold others
    for (qsizetype i = 0; i < ticked.size(); ++i) {
        paths.append(realPathOf(ticked[i], exclusions));
        if (paths.last().isEmpty())
            continue;
        firstWithPath.insert(paths.last(), firstWithPath.value(paths.last(), i));
        if (!isLink(paths.last()))
            firstFolderWithPath.insert(paths.last(), firstFolderWithPath.value(paths.last(), i));
    }

    auto takerOf = [&](qsizetype i) {
        const QString& path = paths[i];
        if (path.isEmpty())
            return kNone;
        if (firstWithPath.value(path, i) < i)
            return firstWithPath.value(path);
        for (QString folder = parentOf(path); !folder.isEmpty(); folder = parentOf(folder)) {
            if (firstFolderWithPath.contains(folder))
                return firstFolderWithPath.value(folder);
        }
        return kNone;
    };
    QList<qsizetype> takers;
    for (qsizetype i = 0; i < ticked.size(); ++i)
        takers.append(takerOf(i));
    return takers;
}

// The outermost item above `i` that nothing takes along; kNone when the chain
// loops (links can make two items each lie inside the other): `i` then stays.
qsizetype outermost(const QList<qsizetype>& takers, qsizetype i)
{
    qsizetype outer = takers[i];
    for (qsizetype steps = 0; outer != kNone && takers[outer] != kNone; ++steps) {
        if (steps == takers.size())
            return kNone;
        outer = takers[outer];
    }
    return outer;
}

} // namespace

Chosen of(const QList<PlanItem>& items, const Exclusions& exclusions)
{
    QList<PlanItem> ticked;
    for (const PlanItem& item : items) {
        if (item.include)
            ticked.append(item);
    }

    const QList<qsizetype> takers = takenAlongBy(ticked, exclusions);
    Chosen chosen;
    for (qsizetype i = 0; i < ticked.size(); ++i) {
        const qsizetype outer = outermost(takers, i);
        if (outer == kNone)
            chosen.items.append(ticked[i]);
        else
            chosen.inner.append({ticked[i], ticked[outer].url});
    }
    return chosen;
}

void shareOuterResults(const QList<Inner>& inner, RemovalOutcome& outcome)
{
    for (const Inner& item : inner) {
        if (outcome.removed.contains(item.outer))
            outcome.removed.insert(item.item.url);
        else if (outcome.failed.contains(item.outer))
            outcome.failed.append(item.item.url);
        else if (outcome.skipped.contains(item.outer))
            outcome.skipped.append(item.item.url);
    }
}

} // namespace ChosenItems

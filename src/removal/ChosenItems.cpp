#include "removal/ChosenItems.h"

#include "removal/RemovalGuard.h"
#include "util/StandardPath.h"

#include <QFileInfo>
#include <QHash>

namespace ChosenItems {

namespace {

constexpr qsizetype kNone = -1;

// The forms under which an item can be reached: its standardized path and the
// path through its real parent folder, when that differs. None for a held item.
QStringList formsOf(const PlanItem& item)
{
    if (!item.path().startsWith(u'/'))
        return {};
    const RemovalGuard::Checked checked = RemovalGuard::check(item.path());
    if (checked.verdict == RemovalGuard::Verdict::Held)
        return {};
    QStringList forms{standardizedPath(item.path())};
    if (!checked.path.isEmpty() && checked.path != forms.first())
        forms.append(checked.path);
    return forms;
}

QString parentOf(const QString& path)
{
    return path == u"/" ? QString() : QFileInfo(path).path();
}

// For each item, the index of an item that takes it along (kNone when none does).
QList<qsizetype> takenAlongBy(const QList<PlanItem>& ticked)
{
    QList<QStringList> forms;
    QHash<QString, qsizetype> firstWithForm;
    for (qsizetype i = 0; i < ticked.size(); ++i) {
        forms.append(formsOf(ticked[i]));
        for (const QString& form : forms.last())
            firstWithForm.insert(form, firstWithForm.value(form, i));
    }

    auto takerOf = [&](qsizetype i) {
        for (const QString& form : forms[i]) {
            if (firstWithForm.value(form, i) < i)
                return firstWithForm.value(form);
            for (QString folder = parentOf(form); !folder.isEmpty(); folder = parentOf(folder)) {
                if (firstWithForm.contains(folder) && firstWithForm.value(folder) != i)
                    return firstWithForm.value(folder);
            }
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

Chosen of(const QList<PlanItem>& items)
{
    QList<PlanItem> ticked;
    for (const PlanItem& item : items) {
        if (item.include)
            ticked.append(item);
    }

    const QList<qsizetype> takers = takenAlongBy(ticked);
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

#pragma once

#include "removal/PlanItem.h"
#include "removal/RemovalOutcome.h"

#include <QList>
#include <QUrl>

class Exclusions;

// The items a confirmation removes: the ticked ones, in plan order, minus every
// item that lies inside another ticked item (or repeats one), which the outer
// removal takes along; removing it on its own would fail or count its bytes twice.
// Items held by protection or the exclusions are left for the passes to report and
// never take another item along.
namespace ChosenItems {

// An item left out because `outer` takes it along; it shares the outer item's fate.
struct Inner
{
    PlanItem item;
    QUrl outer;
};

struct Chosen
{
    QList<PlanItem> items; // to remove, in plan order
    QList<Inner> inner;    // left out, in plan order
};

Chosen of(const QList<PlanItem>& items, const Exclusions& exclusions);

// Gives each inner item its outer item's result: removed along with it (no bytes of
// its own), or failed or skipped like it; in no list when the outer item is in none.
void shareOuterResults(const QList<Inner>& inner, RemovalOutcome& outcome);

} // namespace ChosenItems

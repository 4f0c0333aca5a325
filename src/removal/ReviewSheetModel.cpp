/*
 * Holds the review sheet's edited copy of a removal plan with the filter text and the focused
 * item, and computes each count and text the sheet shows by walking the items afresh. Setters emit
 * a signal only when something changed, so the sheet redraws only what a change touches. Rows
 * address items by id and the model by index; rowOf() turns one into the other.
 */
#include "removal/ReviewSheetModel.h"

#include "removal/Exclusions.h"
#include "util/Text.h"

#include <QStringList>

#include <utility>

// The plan is taken by value, so edits here never reach the caller's plan.
ReviewSheetModel::ReviewSheetModel(RemovalPlan plan, Exclusions& exclusions, QObject* parent)
    : QObject(parent)
    , m_exclusions(exclusions)
    , m_plan(std::move(plan))
{
}

void ReviewSheetModel::setSearch(const QString& search)
{
    if (search == m_search)
        return;
    m_search = search;
    emit searchChanged();
}

void ReviewSheetModel::setFocused(const QUuid& id)
{
    if (id == m_focused)
        return;
    m_focused = id;
    emit focusedChanged();
}

void ReviewSheetModel::setToTrash(bool toTrash)
{
    // A plan that disallows deletion for good keeps its choice whatever is asked.
    if (!m_plan.allowPermanent || toTrash == m_plan.toTrash)
        return;
    m_plan.toTrash = toTrash;
    emit toTrashChanged();
}

bool ReviewSheetModel::matchesSearch(const PlanItem& item) const
{
    // An empty filter matches everything; otherwise a case-insensitive substring of the path, so
    // "cache" matches a path through a "Caches" folder.
    return m_search.isEmpty() || item.path().contains(m_search, Qt::CaseInsensitive);
}

// Returns model indices in plan order; the sheet keeps it as m_shown.
QList<int> ReviewSheetModel::shownRows() const
{
    QList<int> rows;
    for (int row = 0; row < int(items().size()); ++row) {
        if (matchesSearch(items()[row]))
            rows.append(row);
    }
    return rows;
}

int ReviewSheetModel::includedCount() const
{
    int count = 0;
    // The bool adds as 0 or 1.
    for (const PlanItem& item : items())
        count += item.include;
    return count;
}

qint64 ReviewSheetModel::tickedSize() const
{
    qint64 total = 0;
    for (const PlanItem& item : items()) {
        if (item.include)
            total += item.size;
    }
    return total;
}

int ReviewSheetModel::permanentCount() const
{
    int count = 0;
    for (const PlanItem& item : items())
        count += item.include && isPermanent(item);
    return count;
}

// The focused item if it is still in the plan, else the first item, else none, so a dropped
// focused item falls back to the first.
std::optional<PlanItem> ReviewSheetModel::previewedItem() const
{
    const int row = rowOf(m_focused);
    if (row >= 0)
        return items()[row];
    if (items().isEmpty())
        return std::nullopt;
    return items().first();
}

// An item marked permanentOnly is deleted for good even when the plan moves everything else to the
// Trash.
bool ReviewSheetModel::isPermanent(const PlanItem& item) const
{
    return item.permanentOnly || !m_plan.toTrash;
}

bool ReviewSheetModel::selectionMixed() const
{
    const int included = includedCount();
    // Mixed only between the ends: 3 of 5 ticked is mixed, 0 or 5 is not.
    return included > 0 && included < int(items().size());
}

QString ReviewSheetModel::summaryText() const
{
    return QStringLiteral("%1 — %2 of %3 items, %4. Untick anything you want to keep.")
        .arg(m_plan.title)
        .arg(includedCount())
        .arg(items().size())
        .arg(formatBytes(tickedSize()));
}

QString ReviewSheetModel::removeButtonText() const
{
    return QStringLiteral("Remove %1 items · %2").arg(includedCount()).arg(formatBytes(tickedSize()));
}

QString ReviewSheetModel::trashNote() const
{
    return m_plan.toTrash ? QStringLiteral("You can restore items from History or the Trash.")
                          : QStringLiteral("Deleted items cannot be recovered.");
}

std::optional<QString> ReviewSheetModel::permanentNote() const
{
    const int count = permanentCount();
    // Only when moving to the Trash; when deleting, trashNote() already says nothing can be
    // recovered.
    if (!m_plan.toTrash || count < 1)
        return std::nullopt;
    return QStringLiteral("%1 item(s) are already in the Trash and will be deleted for good.").arg(count);
}

int ReviewSheetModel::hiddenTickedCount() const
{
    if (m_search.isEmpty())
        return 0;
    int count = 0;
    for (const PlanItem& item : items())
        count += item.include && !matchesSearch(item);
    return count;
}

std::optional<QString> ReviewSheetModel::hiddenTickedNote() const
{
    const int count = hiddenTickedCount();
    if (count < 1)
        return std::nullopt;
    return QStringLiteral("%1 ticked items hidden by the filter will be removed too.").arg(count);
}

QString ReviewSheetModel::copyListText() const
{
    QStringList lines;
    for (const PlanItem& item : items()) {
        if (item.include)
            lines.append(formatBytes(item.size) + u'\t' + item.path());
    }
    return lines.join(u'\n');
}

void ReviewSheetModel::setIncluded(int row, bool include)
{
    // Out-of-range rows and unchanged ticks return without a signal.
    if (row < 0 || row >= int(items().size()) || m_plan.items[row].include == include)
        return;
    m_plan.items[row].include = include;
    emit itemsChanged();
}

void ReviewSheetModel::toggleIncluded(const QUuid& id)
{
    const int row = rowOf(id);
    if (row >= 0)
        setIncluded(row, !items()[row].include);
}

// Flips every item to the opposite of allSelected(), and signals even when no tick changed.
void ReviewSheetModel::selectAll()
{
    const bool tick = !allSelected();
    for (PlanItem& item : m_plan.items)
        item.include = tick;
    emit itemsChanged();
}

void ReviewSheetModel::neverTouchAgain(const QUuid& id)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    // The path is read and excluded before the row is removed; m_focused may still hold the
    // dropped id, which rowOf() then no longer finds.
    m_exclusions.add(items()[row].path());
    m_plan.items.removeAt(row);
    emit itemsChanged();
}

int ReviewSheetModel::rowOf(const QUuid& id) const
{
    // A null id, such as the focus before any row was chosen, matches nothing without a scan.
    if (id.isNull())
        return -1;
    for (int row = 0; row < int(items().size()); ++row) {
        if (items()[row].id == id)
            return row;
    }
    return -1;
}

#include "moc_ReviewSheetModel.cpp"

#pragma once

#include "removal/PlanItem.h"
#include "removal/RemovalPlan.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

class Exclusions;

// The review sheet's working copy of a plan under review and everything the
// sheet shows of it. The user may change the ticks, drop an item for good
// ("Never touch this again") and, where the plan allows it, choose between the
// Trash and deletion; everything else reaches the service as the module built it.
class ReviewSheetModel : public QObject
{
    Q_OBJECT

public:
    ReviewSheetModel(RemovalPlan plan, Exclusions& exclusions, QObject* parent = nullptr);

    // The copy handed to RemovalCenter::confirm().
    const RemovalPlan& editedPlan() const { return m_plan; }
    const QList<PlanItem>& items() const { return m_plan.items; }

    QString search() const { return m_search; }
    void setSearch(const QString& search);
    // The item last clicked; null while nothing was clicked.
    QUuid focused() const { return m_focused; }
    void setFocused(const QUuid& id);
    bool toTrash() const { return m_plan.toTrash; }
    // Ignored unless the plan allows deletion for good.
    void setToTrash(bool toTrash);

    // The row of the first item with this id, else -1.
    int rowOf(const QUuid& id) const;
    // Rows of items() whose full path contains the filter text, in plan order.
    QList<int> shownRows() const;
    int includedCount() const;
    qint64 tickedSize() const;
    // Ticked items that will be deleted for good rather than moved to the Trash.
    int permanentCount() const;
    // The focused item, else the plan's first item; nothing for an empty plan.
    std::optional<PlanItem> previewedItem() const;
    // The row shows the "Permanent" tag.
    bool isPermanent(const PlanItem& item) const;

    bool allSelected() const { return includedCount() == int(items().size()); }
    bool selectionMixed() const;
    bool canRemove(bool working) const { return includedCount() > 0 && !working; }

    QString summaryText() const;
    QString removeButtonText() const;
    QString trashNote() const;
    // Only while moving to the Trash with ticked items that are deleted all the same.
    std::optional<QString> permanentNote() const;
    // Ticked items the filter hides: Remove takes them too.
    int hiddenTickedCount() const;
    // Only while the filter hides ticked items.
    std::optional<QString> hiddenTickedNote() const;
    // One line per ticked item: its size, a tab, its full path.
    QString copyListText() const;

    void setIncluded(int row, bool include);
    // Toggles the tick of the first item with this id.
    void toggleIncluded(const QUuid& id);
    // Ticks every item of the plan, or unticks them all when all are ticked.
    void selectAll();
    // Adds the item's path to the exclusions at once and drops that one item.
    void neverTouchAgain(const QUuid& id);

signals:
    // Ticks or the list of items changed.
    void itemsChanged();
    void searchChanged();
    void focusedChanged();
    void toTrashChanged();

private:
    bool matchesSearch(const PlanItem& item) const;

    Exclusions& m_exclusions;
    RemovalPlan m_plan;
    QString m_search;
    QUuid m_focused;
};

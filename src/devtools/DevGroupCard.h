#pragma once

#include "devtools/DevGroup.h"
#include "ui/containers/Card.h"

#include <QList>

class CheckBox;
class DevEntryRow;
class DevToolsModel;
class GroupCardHeader;
class LazyColumn;
class QVBoxLayout;
class TextLabel;

// The card of one group of found developer data: a header with the select-all
// box, the group's symbol, title, count, detail, warning, total and chevron, and
// while expanded a row per visible entry (the first 300), each made as it comes
// into view. Every action is a call of the model; when the group changes the
// card shows it in place, so the keyboard focus stays on the control it was on.
class DevGroupCard : public Card
{
    Q_OBJECT

public:
    static constexpr int maxRows = 300;

    DevGroupCard(DevToolsModel& model, const DevGroup& group, QWidget* parent = nullptr);

    const DevGroup& group() const { return m_group; }
    // Shows the group as it is now (the same group id).
    void setGroup(const DevGroup& group);

    GroupCardHeader* header() const { return m_header; }
    // The check boxes of the rows made so far, in the rows' order.
    QList<CheckBox*> rowCheckBoxes() const;
    LazyColumn* rows() const { return m_rows; }
    // "+ N more items", or nothing when every visible entry has a row.
    QString moreItemsText() const;

private:
    void showHeader();
    void showRows();
    DevEntryRow* makeRow(int index);

    DevToolsModel& m_model;
    DevGroup m_group;
    QList<DevEntry> m_visible;
    GroupCardHeader* m_header;
    QWidget* m_list;
    LazyColumn* m_rows;
    TextLabel* m_more;
};

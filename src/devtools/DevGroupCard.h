#pragma once

#include "devtools/DevGroup.h"
#include "ui/Card.h"

#include <QList>

class CheckBox;
class DevToolsModel;
class GroupCardHeader;
class QVBoxLayout;

// The card of one group of found developer data: a header with the select-all
// box, the group's symbol, title, count, detail, warning, total and chevron, and
// while expanded a row per visible entry (the first 300). Every action is a call
// of the model; the screen builds the card anew when the groups change.
class DevGroupCard : public Card
{
    Q_OBJECT

public:
    static constexpr int maxRows = 300;

    DevGroupCard(DevToolsModel& model, const DevGroup& group, QWidget* parent = nullptr);

    const DevGroup& group() const { return m_group; }
    GroupCardHeader* header() const { return m_header; }
    QList<CheckBox*> rowCheckBoxes() const { return m_rowChecks; }
    // "+ N more items", or nothing when every visible entry has a row.
    QString moreItemsText() const;

private:
    QWidget* makeHeader();
    QWidget* makeRows();
    QWidget* makeRow(const DevEntry& entry);

    DevToolsModel& m_model;
    DevGroup m_group;
    QList<DevEntry> m_visible;
    GroupCardHeader* m_header = nullptr;
    QList<CheckBox*> m_rowChecks;
};

#pragma once

#include "duplicates/DupGroup.h"
#include "ui/containers/Card.h"

#include <QList>
#include <QUuid>

class CheckBox;
class QVBoxLayout;
class TextLabel;

// The card of one set of identical files: "N copies of NAME" with the size of
// each, then a row per copy with its tick, icon, path, date and a reveal button.
// It only shows the group; ticks go back as signals.
class DupGroupCard : public Card
{
    Q_OBJECT

public:
    explicit DupGroupCard(const DupGroup& group, QWidget* parent = nullptr);

    // Shows the group anew (same id): ticks change in place, rows are rebuilt only
    // when the copies changed.
    void setGroup(const DupGroup& group);
    const DupGroup& group() const { return m_group; }

    TextLabel* titleLabel() const { return m_title; }
    TextLabel* sizeLabel() const { return m_size; }
    QList<CheckBox*> checkBoxes() const { return m_checks; }
    QList<TextLabel*> pathLabels() const { return m_paths; }
    QList<TextLabel*> dateLabels() const { return m_dates; }

signals:
    void toggleRequested(const QUuid& file);

private:
    QWidget* makeHeader();
    QWidget* makeRow(const DupFile& file);
    void rebuildRows();
    void showHeader();

    DupGroup m_group;
    QVBoxLayout* m_column;
    TextLabel* m_title = nullptr;
    TextLabel* m_size = nullptr;
    QList<QWidget*> m_rows;
    QList<CheckBox*> m_checks;
    QList<TextLabel*> m_paths;
    QList<TextLabel*> m_dates;
};

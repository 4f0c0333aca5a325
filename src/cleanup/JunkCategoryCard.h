#pragma once

#include "cleanup/JunkCategory.h"
#include "ui/containers/Card.h"

#include <QColor>
#include <QList>
#include <QUuid>

class CheckBox;
class GroupCardHeader;
class IconButton;
class QVBoxLayout;

// The card of one junk category: a header with its check box, icon, title, tags,
// detail and total, and while expanded a row per item (the largest 300 of them).
// It only shows the category; ticks and expansion go back as signals.
class JunkCategoryCard : public Card
{
    Q_OBJECT

public:
    static constexpr int maxRows = 300;

    JunkCategoryCard(const JunkCategory& category, const QColor& tint, QWidget* parent = nullptr);

    // Shows the category anew (same id); rows are rebuilt only when the items or
    // the expansion changed.
    void setCategory(const JunkCategory& category);
    const JunkCategory& category() const { return m_category; }

    GroupCardHeader* header() const { return m_header; }
    CheckBox* headerCheckBox() const;
    IconButton* expandButton() const;
    QList<CheckBox*> rowCheckBoxes() const { return m_rowChecks; }
    // "+ N more items", or nothing when every item has a row.
    QString moreItemsText() const;

signals:
    void toggleAllRequested();
    void itemToggleRequested(const QUuid& itemId);
    void expandRequested(bool expanded);

private:
    QWidget* makeHeader(const QColor& tint);
    QWidget* makeItemList();
    QWidget* makeItemRow(const JunkItem& item);
    void showHeader();
    QString detailLine() const;
    void showItemStates();

    JunkCategory m_category;
    GroupCardHeader* m_header = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_itemList = nullptr;
    QList<CheckBox*> m_rowChecks;
};

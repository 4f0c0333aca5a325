#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class BottomBar;
class DupGroupCard;
class DuplicatesModel;
class ModuleHeader;
class QScrollArea;
class QVBoxLayout;
class TextLabel;

// The Duplicates result list: the header with the wasted bytes, a card per group
// (built a screenful at a time as the list scrolls), and the bottom bar that sends
// the ticked copies to the review.
class DupResults : public QWidget
{
    Q_OBJECT

public:
    using FolderChooser = std::function<std::optional<QString>(const QString& start)>;

    // Cards are added this many at a time.
    static constexpr int batch = 40;

    DupResults(DuplicatesModel& model, FolderChooser chooseFolder, QWidget* parent = nullptr);

    ModuleHeader* header() const { return m_header; }
    QList<DupGroupCard*> cards() const { return m_cards; }
    BottomBar* bottomBar() const { return m_bottom; }
    TextLabel* selectionLabel() const { return m_selection; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    QWidget* makeList();
    void showGroups();
    void showTotals();
    void addCards(qsizetype upTo);
    void addCardsNearTheEnd();
    void orderTabStops();

    DuplicatesModel& m_model;
    FolderChooser m_chooseFolder;
    ModuleHeader* m_header = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_cardColumn = nullptr;
    QList<DupGroupCard*> m_cards;
    BottomBar* m_bottom = nullptr;
    TextLabel* m_selection = nullptr;
};

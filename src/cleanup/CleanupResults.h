#pragma once

#include <QWidget>

class Preferences;
class BottomBar;
class CheckBox;
class CleanupModel;
class FDABanner;
class JunkCategoryCard;
class ModuleHeader;
class QVBoxLayout;
class ToggleRow;

// The Cleanup screen's result list: the header with the junk total, the cards of
// the categories, and the bottom bar with the junk-to-Trash toggle and "Review".
class CleanupResults : public QWidget
{
    Q_OBJECT

public:
    CleanupResults(CleanupModel& model, Preferences& preferences, QWidget* parent = nullptr);

    ModuleHeader* header() const { return m_header; }
    FDABanner* banner() const { return m_banner; }
    BottomBar* bottomBar() const { return m_bottom; }
    CheckBox* junkToTrashBox() const;
    QList<JunkCategoryCard*> cards() const;

private:
    QWidget* makeList();
    QWidget* makeToTrashToggle();
    void showCategories();
    void showTotals();
    void orderTabStops();

    Preferences& m_preferences;
    CleanupModel& m_model;
    ModuleHeader* m_header = nullptr;
    FDABanner* m_banner = nullptr;
    QVBoxLayout* m_cardColumn = nullptr;
    QList<JunkCategoryCard*> m_cards;
    BottomBar* m_bottom = nullptr;
    ToggleRow* m_toTrash = nullptr;
};

#pragma once

#include "uninstaller/AppInfo.h"

#include <QList>
#include <QWidget>

class FilterField;
class FilterMenu;
class LazyRowList;
class TextLabel;
class ToggleRow;
class UninstallerModel;

// The application column: the search field, the sort menu with the unused-only
// toggle, and the list of the model's visible applications. A click on a row
// selects its application.
class AppListPane : public QWidget
{
    Q_OBJECT

public:
    explicit AppListPane(UninstallerModel& model, QWidget* parent = nullptr);

    FilterField* searchField() const { return m_search; }
    FilterMenu* sortMenu() const { return m_sort; }
    ToggleRow* unusedToggle() const { return m_unused; }
    LazyRowList* list() const { return m_list; }
    // "Reading applications…", shown while the list is read.
    QWidget* listingLine() const { return m_listing; }
    // Shown once the list is read and holds no application: what it lists, and from where.
    TextLabel* emptyLine() const { return m_empty; }
    // The applications the list shows, in its order.
    const QList<AppInfo>& shown() const { return m_shown; }

private:
    QWidget* makeFilterRow();
    static QWidget* makeListingLine();
    static TextLabel* makeEmptyLine();
    void showApps();
    void showListing();
    void showControls();

    UninstallerModel& m_model;
    FilterField* m_search;
    FilterMenu* m_sort = nullptr;
    ToggleRow* m_unused = nullptr;
    LazyRowList* m_list;
    QWidget* m_listing;
    TextLabel* m_empty;
    QList<AppInfo> m_shown;
};

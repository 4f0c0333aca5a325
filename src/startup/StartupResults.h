#pragma once

#include <QWidget>

class GlassButton;
class ModuleHeader;
class QVBoxLayout;
class StartupModel;
class StartupRow;
class TextLabel;
struct StartupItem;

// The list of startup items: the header with the count or the last removal's
// outcome, one section per kind of folder, and the confirmation before removing.
// "Login Items…" has no settings page to open on Linux: it is off, and a line
// under the header says why.
class StartupResults : public QWidget
{
    Q_OBJECT

public:
    explicit StartupResults(StartupModel& model, QWidget* parent = nullptr);

    ModuleHeader* header() const { return m_header; }
    GlassButton* rescanButton() const { return m_rescan; }
    GlassButton* loginItemsButton() const { return m_loginItems; }
    // Why "Login Items…" is off, said under the header.
    static QString loginItemsUnavailable();
    QList<StartupRow*> rows() const;
    // The section titles shown, in order.
    QStringList sectionTitles() const;
    TextLabel* emptyText() const { return m_empty; }

private:
    QWidget* makeList();
    void showItems();
    void showHeader();
    void showScanning();
    void confirmRemoval(const StartupItem& item);

    StartupModel& m_model;
    ModuleHeader* m_header;
    GlassButton* m_loginItems;
    GlassButton* m_rescan;
    QVBoxLayout* m_sections = nullptr;
    TextLabel* m_empty = nullptr;
};

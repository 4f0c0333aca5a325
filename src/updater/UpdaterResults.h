#pragma once

#include "ui/stage/Navigate.h"
#include "updater/BrewItem.h"
#include "updater/UpdaterRowParts.h"

#include <QWidget>

#include <functional>

class FilterField;
class GlassButton;
class ModuleHeader;
class QScrollArea;
class QVBoxLayout;
class RelativeTimes;
class UpdaterLogPanel;
class UpdaterModel;
struct UpdaterApp;

// The App Updater's results: the header with the search field and "Check again",
// the sections (updates, App Store apps, Homebrew, failed, up to date, unused
// apps) and the Homebrew log.
class UpdaterResults : public QWidget
{
    Q_OBJECT

public:
    using UpgradeRequest = std::function<void(const QList<BrewItem>& items)>;

    // `navigate` opens the Uninstaller.
    UpdaterResults(UpdaterModel& model, Navigate navigate, UpgradeRequest requestUpgrade,
                   UpdaterRowParts::LinkOpener open, QWidget* parent = nullptr);

    ModuleHeader* header() const { return m_header; }
    FilterField* searchField() const { return m_search; }
    UpdaterLogPanel* logPanel() const { return m_logPanel; }
    bool upToDateExpanded() const;
    // The sections as now built, top to bottom (tests look inside them).
    QWidget* sections() const { return m_sections; }
    RelativeTimes* relativeTimes() const { return m_times; }

private:
    void rebuild();
    void showSubtitle();
    QWidget* updatesSection();
    QWidget* appStoreSection();
    QWidget* brewSection();
    QWidget* failedSection();
    QWidget* upToDateSection();
    QWidget* unusedSection();
    QWidget* brewHeaderControls();
    QWidget* appRow(const UpdaterApp& app, QWidget* trailing) const;
    QWidget* upToDateBadge(const UpdaterApp& app) const;

    UpdaterModel& m_model;
    Navigate m_navigate;
    UpgradeRequest m_requestUpgrade;
    UpdaterRowParts::LinkOpener m_open;
    bool m_showUpToDate = false;
    ModuleHeader* m_header;
    FilterField* m_search;
    QWidget* m_sections;
    QVBoxLayout* m_blocks;
    QScrollArea* m_scroll;
    UpdaterLogPanel* m_logPanel;
    RelativeTimes* m_times = nullptr;
};

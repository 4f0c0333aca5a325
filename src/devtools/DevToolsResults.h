#pragma once

#include "devtools/DevSection.h"
#include "devtools/DevSimulatorCard.h"

#include <QWidget>

class BottomBar;
class ChipPicker;
class DevGroupCard;
class DevToolsModel;
class ModuleHeader;
class QScrollArea;
class QVBoxLayout;
class TextLabel;

// The results of a developer clean-up scan: the total found, the project folders
// (with their age filter), Xcode, package caches, Homebrew and Docker, and the
// bottom bar that hands the ticked entries to the review.
class DevToolsResults : public QWidget
{
    Q_OBJECT

public:
    DevToolsResults(DevToolsModel& model, DevSimulatorCard::Copy copy, QWidget* parent = nullptr);

    ModuleHeader* header() const { return m_header; }
    BottomBar* bottomBar() const { return m_bottomBar; }
    ChipPicker* ageFilter() const { return m_ageFilter; }
    DevSimulatorCard* simulatorCard() const { return m_simulators; }
    QList<DevGroupCard*> cards() const;
    TextLabel* selectedLabel() const { return m_selected; }

private:
    QWidget* sectionHeader(const QString& title, QWidget* trailing = nullptr);
    void showGroups();
    void showSection(DevSection section);
    void showSelection();
    void showHeader();
    void keepBottomBarLast();

    DevToolsModel& m_model;
    ModuleHeader* m_header;
    ChipPicker* m_ageFilter;
    QVBoxLayout* m_sections[3] = {};
    DevSimulatorCard* m_simulators = nullptr;
    QScrollArea* m_scroll = nullptr;
    BottomBar* m_bottomBar;
    TextLabel* m_selected;
};

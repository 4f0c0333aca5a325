#pragma once

#include <QWidget>

class CleanupModel;
class LargeFilesModel;
class ScanningView;
class StartupModel;
class TextLabel;

// Smart Scan's scanning page: the spinning ring with the step under way, and the
// three scans as rows, each with a spinner while its model scans and a check
// mark otherwise.
class SmartScanProgress : public QWidget
{
    Q_OBJECT

public:
    SmartScanProgress(CleanupModel& cleanup, LargeFilesModel& large, StartupModel& startup, QWidget* parent = nullptr);

    ScanningView* scanningView() const { return m_scanning; }
    // The row titles, and whether each row's scan is running.
    QStringList stepTitles() const;
    QList<bool> stepsRunning() const;

private:
    struct Step
    {
        QWidget* spinner;
        QWidget* check;
        TextLabel* title;
    };

    Step makeStep();
    void showSteps();

    CleanupModel& m_cleanup;
    LargeFilesModel& m_large;
    StartupModel& m_startup;
    ScanningView* m_scanning;
    QList<Step> m_steps;
};

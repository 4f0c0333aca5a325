#pragma once

#include "performance/MaintenanceTask.h"

#include <QWidget>

class GlassButton;
class PerformanceModel;
class Spinner;
class TextLabel;

// "Maintenance": the five commands, each with its detail or the result of its
// last run, and a Run button (a spinner while it runs; every Run is off while any
// command runs). A command with no counterpart on this system says why in place
// of its detail, and its Run stays off; so does one whose program is not installed,
// once the model has looked.
class MaintenanceCard : public QWidget
{
    Q_OBJECT

public:
    MaintenanceCard(PerformanceModel& model, const QColor& tint, QWidget* parent = nullptr);

    // The row of task `id` and its parts.
    QWidget* row(const QString& id) const;
    TextLabel* detail(const QString& id) const;
    GlassButton* runButton(const QString& id) const;
    Spinner* spinner(const QString& id) const;

private:
    struct Row
    {
        QString id;
        QWidget* widget;
        TextLabel* detail;
        GlassButton* run;
        Spinner* spinner;
        QWidget* lock; // on a task that asks for the password; else none
        MaintenanceTask task;
    };

    const Row* find(const QString& id) const;
    void showRuns();
    Row makeRow(const MaintenanceTask& task);

    PerformanceModel& m_model;
    QColor m_tint;
    QList<Row> m_rows;
};

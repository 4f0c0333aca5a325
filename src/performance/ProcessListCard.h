#pragma once

#include "performance/ProcessRow.h"

#include <QWidget>

class PerformanceModel;
class QVBoxLayout;
class Spinner;

// "Using the most memory": one row per listed process with its processor share,
// memory and a Quit button (none for Brimstack's and the desktop session's own
// processes); a spinner while the list is empty. A process keeps its row from
// one listing to the next, so the keyboard focus stays where it was; when the
// process whose Quit has it leaves the list, the list itself takes it.
class ProcessListCard : public QWidget
{
    Q_OBJECT

public:
    explicit ProcessListCard(PerformanceModel& model, QWidget* parent = nullptr);
    ~ProcessListCard() override;

    // The rows shown, each named after its process id.
    QList<QWidget*> rows() const;
    Spinner* spinner() const { return m_spinner; }
    // The rows' Quit buttons in the rows' order (hidden ones too).
    QList<QWidget*> quitButtons() const;

    // "13%" for 12.6.
    static QString cpuText(double cpu);

private:
    class Line;

    void showProcesses();

    PerformanceModel& m_model;
    QVBoxLayout* m_rows;
    QList<Line*> m_lines;
    Spinner* m_spinner;
};

#pragma once

#include "scan/ProcessRow.h"

#include <QWidget>

class PerformanceModel;
class QVBoxLayout;
class Spinner;

// "Using the most memory": one row per listed process with its processor share,
// memory and a Quit button (none for the desktop session's own processes); a
// spinner while the list is empty.
class ProcessListCard : public QWidget
{
    Q_OBJECT

public:
    explicit ProcessListCard(PerformanceModel& model, QWidget* parent = nullptr);

    // The rows shown, each named after its process id.
    QList<QWidget*> rows() const;
    Spinner* spinner() const { return m_spinner; }

    // "13%" for 12.6.
    static QString cpuText(double cpu);

private:
    void showProcesses();
    QWidget* makeRow(const ProcessRow& process);

    PerformanceModel& m_model;
    QVBoxLayout* m_rows;
    Spinner* m_spinner;
};

#pragma once

#include "privacy/PrivBrowserReport.h"
#include "ui/containers/Card.h"

// One browser's findings: its header with the selected size, the warning while
// it runs, the Full Disk Access notice Safari may need, and a row per kind of
// data to tick. It keeps no state: the owner rebuilds it from the model.
class PrivBrowserCard : public Card
{
    Q_OBJECT

public:
    PrivBrowserCard(const PrivBrowserReport& report, bool running, bool hasFDA, QWidget* parent = nullptr);

    const PrivBrowserReport& report() const { return m_report; }

signals:
    void toggleRequested(PrivDataKind kind);
    void expandRequested();
    void quitRequested();

private:
    QWidget* header();
    QWidget* warning();
    QWidget* row(const PrivCategory& category);

    PrivBrowserReport m_report;
    bool m_running;
};

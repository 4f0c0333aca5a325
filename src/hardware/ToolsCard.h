#pragma once

#include "hardware/HardwareCard.h"

class GlassButton;
class ScreenCleaner;

// "Tools": the screen-cleaning mode and the system's hardware report (which
// Linux does not have: its row says so before anything is pressed).
class ToolsCard : public HardwareCard
{
    Q_OBJECT

public:
    explicit ToolsCard(ScreenCleaner& cleaner, QWidget* parent = nullptr);

    GlassButton* cleaningButton() const { return m_cleaning; }
    GlassButton* reportButton() const { return m_report; }
    // Why the report's button is off: the application exists only on macOS.
    static QString reportUnavailable();

private:
    static QWidget* toolRow(const QString& icon, const QString& title, const QString& description, GlassButton* button);

    GlassButton* m_cleaning;
    GlassButton* m_report;
};

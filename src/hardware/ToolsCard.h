#pragma once

#include "hardware/HardwareCard.h"

class GlassButton;
class ScreenCleaner;

// "Tools": the screen-cleaning mode and the system's hardware report.
class ToolsCard : public HardwareCard
{
    Q_OBJECT

public:
    explicit ToolsCard(ScreenCleaner& cleaner, QWidget* parent = nullptr);

    GlassButton* cleaningButton() const { return m_cleaning; }
    // Said when System Information is not installed.
    static QString unavailableMessage();

private:
    static QWidget* toolRow(const QString& icon, const QString& title, const QString& description, GlassButton* button);

    GlassButton* m_cleaning;
};

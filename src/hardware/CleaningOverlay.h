#pragma once

#include <QWidget>

class CleaningController;

// What every display shows while the screens are being cleaned: black, with the
// Esc hold ring round the seconds left and two lines of help.
class CleaningOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit CleaningOverlay(const CleaningController& controller, QWidget* parent = nullptr);

    static constexpr qreal ringSide = 48;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CleaningController& m_controller;
};

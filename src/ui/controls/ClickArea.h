#pragma once

#include <QWidget>

// A widget whose whole area takes a left click: a press and a release inside
// it emit clicked(). A button inside it takes its own presses. While it has
// keyboard focus, Space clicks it too (Return stays with the dialog's default
// button, as it does for buttons).
class ClickArea : public QWidget
{
    Q_OBJECT

public:
    explicit ClickArea(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_pressed = false;
};

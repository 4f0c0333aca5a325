#pragma once

#include <QWidget>

// A widget whose whole area takes a left click: a press and a release inside
// it emit clicked(). A button inside it takes its own presses.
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

private:
    bool m_pressed = false;
};

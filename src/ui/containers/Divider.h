#pragma once

#include <QColor>
#include <QWidget>

// A line across a layout: horizontal (of a fixed height) or vertical (of a
// fixed width), `thickness` points of `color`.
class Divider : public QWidget
{
    Q_OBJECT

public:
    Divider(Qt::Orientation orientation, const QColor& color, int thickness = 1, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    // Clear room around the line; the divider grows across its line by it.
    void setInset(const QMargins& inset);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fitThickness();

    Qt::Orientation m_orientation;
    QColor m_color;
    int m_thickness;
};

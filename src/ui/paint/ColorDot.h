#pragma once

#include <QColor>
#include <QWidget>

// A small filled circle of one colour, `side` points across: the key that ties
// a row to its slice of a chart.
class ColorDot : public QWidget
{
    Q_OBJECT

public:
    explicit ColorDot(const QColor& color, qreal side = 8, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

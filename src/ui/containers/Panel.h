#pragma once

#include <QColor>
#include <QWidget>

// A rounded rectangle of one colour behind the widgets laid out in it.
class Panel : public QWidget
{
    Q_OBJECT

public:
    Panel(const QColor& fill, qreal cornerRadius, QWidget* parent = nullptr);

    QColor fill() const { return m_fill; }
    void setFill(const QColor& fill);
    qreal cornerRadius() const { return m_cornerRadius; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
    qreal m_cornerRadius;
};

#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// One figure of the menu-bar extra: its title and text on a row, and under them a
// 6-point bar filled with the tint to the value (0 to 1; at least a short stub).
class Meter : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal barHeight = 6;
    static constexpr qreal minimumFill = 0.02;

    Meter(const QString& title, const QColor& tint, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QColor tint() const { return m_tint; }
    double value() const { return m_value; }
    void setValue(double value);
    QString text() const { return m_text; }
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal rowHeight() const;
    void drawText(QPainter& painter, qreal rowHeight) const;
    void drawBar(QPainter& painter, const QRectF& bar) const;

    QString m_title;
    QColor m_tint;
    double m_value = 0;
    QString m_text;
};

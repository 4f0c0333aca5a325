#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

// A small filled line chart of fractions (oldest first) that fills its frame:
// a value of 1 or more is on the top edge, 0 on the bottom edge.
class Sparkline : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QList<double> values READ values WRITE setValues)
    Q_PROPERTY(QColor tint READ tint WRITE setTint)

public:
    explicit Sparkline(QWidget* parent = nullptr);
    Sparkline(const QList<double>& values, const QColor& tint, QWidget* parent = nullptr);

    QList<double> values() const { return m_values; }
    void setValues(const QList<double>& values);

    QColor tint() const { return m_tint; }
    void setTint(const QColor& tint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<double> m_values;
    QColor m_tint = Qt::white;
};

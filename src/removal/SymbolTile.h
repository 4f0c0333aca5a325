#pragma once

#include <QColor>
#include <QWidget>

// A symbol in `color` centred on a square tile of the same colour at 18 %.
class SymbolTile : public QWidget
{
    Q_OBJECT

public:
    SymbolTile(const QString& symbol, qreal symbolSize, const QColor& color, qreal side, qreal cornerRadius,
               QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    qreal m_symbolSize;
    QColor m_color;
    qreal m_cornerRadius;
};

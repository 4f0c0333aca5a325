#pragma once

#include <QFont>
#include <QWidget>

class SymbolImage;
class TextLabel;

// A symbol and a one-line title side by side, like the platform's labels: both
// at `size`, the title in the text font at `weight`.
class SymbolLabel : public QWidget
{
    Q_OBJECT

public:
    SymbolLabel(const QString& symbol, const QColor& symbolColor, const QString& title, qreal size,
                QFont::Weight weight = QFont::Normal, const QColor& titleColor = Qt::white, QWidget* parent = nullptr);

    SymbolImage* symbolImage() const { return m_symbol; }
    TextLabel* titleLabel() const { return m_title; }

private:
    SymbolImage* m_symbol;
    TextLabel* m_title;
};

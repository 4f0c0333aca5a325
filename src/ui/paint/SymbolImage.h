#pragma once

#include "ui/paint/TextLabel.h"

// A system symbol shown on its own at `pointSize`, kept at its natural size.
class SymbolImage : public TextLabel
{
    Q_OBJECT

public:
    SymbolImage(const QString& symbol, qreal pointSize, const QColor& color, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);

private:
    QString m_symbol;
};

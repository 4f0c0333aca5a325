/*
 * Lays out a symbol image and a one-line title in a row, 6 apart and both centred vertically. The
 * title takes any extra width (stretch 1), while the symbol keeps its natural size.
 */
#include "ui/paint/SymbolLabel.h"

#include "platform/desktop/Symbols.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/SymbolImage.h"

#include <QHBoxLayout>

SymbolLabel::SymbolLabel(const QString& symbol, const QColor& symbolColor, const QString& title, qreal size,
                         QFont::Weight weight, const QColor& titleColor, QWidget* parent)
    : QWidget(parent)
    , m_symbol(new SymbolImage(symbol, size, symbolColor))
    , m_title(TextLabel::oneLine(title, Symbols::textFont(size, weight), titleColor))
{
    QHBoxLayout* row = Boxes::row(this, 6);
    // addWidget() reparents the two children, which are made without a parent, to this widget.
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    row->addWidget(m_title, 1, Qt::AlignVCenter);
}

#include "moc_SymbolLabel.cpp"

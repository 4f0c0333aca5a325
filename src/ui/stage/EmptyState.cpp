/*
 * Centres a faint symbol above the text by putting equal stretches above and below the pair.
 */
#include "ui/stage/EmptyState.h"

#include "platform/desktop/Symbols.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QVBoxLayout>

EmptyState::EmptyState(const QString& symbol, const QString& text, QWidget* parent)
    : QWidget(parent)
{
    QVBoxLayout* column = Boxes::column(this, 12, {28, 0, 28, 0});
    // Wrapped with no line limit, so a long message takes as many lines as it needs.
    m_text = TextLabel::wrapped(text, Symbols::textFont(13), Theme::softText());
    m_text->setAlignment(Qt::AlignHCenter);
    column->addStretch(1);
    column->addWidget(new SymbolImage(symbol, 40, Theme::faintText()), 0, Qt::AlignHCenter);
    column->addWidget(m_text);
    column->addStretch(1);
}

#include "moc_EmptyState.cpp"

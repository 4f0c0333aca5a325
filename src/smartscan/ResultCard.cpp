/*
 * Lays out a result card: a header row with the module's symbol tile, the title and a Review
 * button, then a large value label and a text line. Review clicks are re-emitted as reviewClicked.
 * setFigures fills both labels, which start empty.
 */
#include "smartscan/ResultCard.h"

#include "platform/desktop/Symbols.h"
#include "ui/controls/GlassButton.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/SymbolTile.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ResultCard::ResultCard(Module module, const QString& title, const QColor& color, QWidget* parent)
    : Card(20, nullptr, parent)
    , m_module(module)
    , m_value(TextLabel::oneLine({}, Symbols::textFont(40, QFont::Bold), color))
    , m_text(TextLabel::oneLine({}, Symbols::textFont(12), Theme::softText()))
    , m_review(new GlassButton(QStringLiteral("Review")))
{
    connect(m_review, &GlassButton::clicked, this, &ResultCard::reviewClicked);
    // The card's accessible name is its title, so assistive tools announce each card by what it
    // shows.
    AccessibleKit::setItemName(this, title);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new SymbolTile(module.icon(), 30,
                                   {8, 14, Theme::withOpacity(module.tint(), 0.35), Theme::white()}));
    head->addWidget(TextLabel::oneLine(title, Symbols::textFont(14, QFont::DemiBold)));
    // The stretch pushes the Review button to the right edge of the header.
    head->addStretch(1);
    head->addWidget(m_review);

    auto* content = new QWidget;
    QVBoxLayout* column = Boxes::column(content, 10);
    column->addLayout(head);
    column->addWidget(m_value);
    column->addWidget(m_text);
    // The whole column becomes the Card's content.
    setContent(content);
}

void ResultCard::setFigures(const QString& value, const QString& text)
{
    m_value->setText(value);
    m_text->setText(text);
}

QString ResultCard::value() const
{
    return m_value->text();
}

QString ResultCard::text() const
{
    return m_text->text();
}

#include "moc_ResultCard.cpp"

/*
 * Factory functions that build the App Updater's section widgets: a header with a count badge, a
 * card of rows with dividers, a note card with an outcome mark, a warning line, and a header
 * stacked over a card. Each returns a new parentless widget that the caller places.
 */
#include "updater/UpdaterBlocks.h"

#include "platform/desktop/Symbols.h"
#include "ui/containers/Card.h"
#include "ui/containers/Divider.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/CountBadge.h"
#include "ui/paint/SymbolLabel.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace UpdaterBlocks {

namespace {

using UpdaterTexts::Outcome;

// Starts from the green seal; only absent and failed change it, so any other outcome gets the
// seal.
SymbolLabel* markedLine(Outcome outcome, const QString& text)
{
    QString symbol = QStringLiteral("checkmark.seal.fill");
    QColor color = Theme::green();
    if (outcome == Outcome::absent) {
        symbol = QStringLiteral("info.circle");
        color = Theme::gray();
    } else if (outcome == Outcome::failed) {
        symbol = QStringLiteral("exclamationmark.triangle.fill");
        color = Theme::orange();
    }
    return new SymbolLabel(symbol, color, text, 13, QFont::Normal, Theme::softText());
}

} // namespace

QWidget* sectionHeader(const QString& title, qsizetype count, const QColor& color, QWidget* trailing)
{
    auto* header = new QWidget;
    // Spacing 8, with 4 px margins on the left and right only.
    QHBoxLayout* row = Boxes::row(header, 8, {4, 0, 4, 0});
    row->addWidget(TextLabel::oneLine(title, Symbols::textFont(15, QFont::DemiBold)), 0, Qt::AlignVCenter);
    row->addWidget(new CountBadge(count, color), 0, Qt::AlignVCenter);
    row->addStretch(1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    return header;
}

QWidget* rowsCard(const QList<QWidget*>& rows)
{
    auto* content = new QWidget;
    QVBoxLayout* column = Boxes::column(content, 0);
    // A divider goes before every row but the first: three rows give two dividers. An empty list
    // still gives an empty card.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            column->addWidget(new Divider(Qt::Horizontal, Theme::white(0.06)));
        column->addWidget(rows[i]);
    }
    return new Card(4, content);
}

QWidget* noteCard(const QString& text, QWidget* above, Outcome outcome)
{
    auto* content = new QWidget;
    QVBoxLayout* column = Boxes::column(content, 10, {12, 12, 12, 12});
    // The optional `above` widget sits over the marked line, 10 px apart.
    if (above)
        column->addWidget(above);
    column->addWidget(markedLine(outcome, text));
    return new Card(4, content);
}

QWidget* warning(const QString& message)
{
    return new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), Theme::orange(), message, 12);
}

QWidget* section(QWidget* header, QWidget* card)
{
    auto* block = new QWidget;
    QVBoxLayout* column = Boxes::column(block, 8);
    column->addWidget(header);
    // With no card, the section is just its header.
    if (card)
        column->addWidget(card);
    return block;
}

} // namespace UpdaterBlocks

/*
 * Builds a Card whose content widget is a column with the header row first: a tinted symbol tile,
 * the title and detail texts, and an optional trailing figure. Everything passed to add() later
 * goes under the header in call order. addStatus adds a status line only when the tool is not
 * ready, and its result tells the caller whether to add the rest.
 */
#include "devtools/DevToolCard.h"

#include "devtools/DevStatusLine.h"
#include "platform/desktop/Symbols.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/SymbolTile.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/Module.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DevToolCard::DevToolCard(const QString& icon, const QString& title, const QString& detail,
                         const std::optional<QString>& trailing, QWidget* parent)
    : Card(14, nullptr, parent)
{
    auto* content = new QWidget;
    m_column = Boxes::column(content, 10);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    const QColor tint = Module(Module::devtools).tint();
    header->addWidget(new SymbolTile(icon, 34, {9, 15, Theme::withOpacity(tint, 0.25), Theme::white()}));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(TextLabel::oneLine(title, Symbols::textFont(14, QFont::DemiBold)));
    texts->addWidget(TextLabel::wrapped(detail, Symbols::textFont(12), Theme::softText()));
    header->addLayout(texts, 1);
    if (trailing) {
        m_trailing = TextLabel::oneLine(*trailing, Symbols::textFont(14, QFont::DemiBold));
        // Fixed width keeps the trailing figure from being squeezed when the detail text wraps.
        m_trailing->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        header->addWidget(m_trailing);
    }
    m_column->addLayout(header);
    setContent(content);
}

void DevToolCard::add(QWidget* view)
{
    m_column->addWidget(view);
}

void DevToolCard::add(QLayout* layout)
{
    m_column->addLayout(layout);
}

// A ready status adds nothing.
bool DevToolCard::addStatus(const DevToolStatus& status)
{
    if (!status.isReady())
        add(new DevStatusLine(status));
    return status.isReady();
}

#include "moc_DevToolCard.cpp"

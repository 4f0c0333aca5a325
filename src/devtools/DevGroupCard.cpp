#include "devtools/DevGroupCard.h"

#include "devtools/DevToolsModel.h"
#include "platform/Desktop.h"
#include "platform/Symbols.h"
#include "ui/Boxes.h"
#include "ui/CheckBox.h"
#include "ui/Divider.h"
#include "ui/GroupCardHeader.h"
#include "ui/IconButton.h"
#include "ui/MessageLine.h"
#include "ui/Module.h"
#include "ui/Pill.h"
#include "ui/SymbolImage.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "util/Text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QColor groupAccent()
{
    return Module(Module::devtools).tint();
}

qint64 visibleTotal(const QList<DevEntry>& entries)
{
    qint64 total = 0;
    for (const DevEntry& entry : entries)
        total += std::max<qint64>(entry.size, 0);
    return total;
}

QString detailText(const DevGroup& group, qsizetype visible, qsizetype hidden)
{
    if (visible > 0)
        return hidden > 0 ? group.detail + QStringLiteral(" · %1 hidden by filter").arg(hidden) : group.detail;
    return hidden > 0 ? QStringLiteral("Nothing matches the filter (%1 hidden)").arg(hidden) : QStringLiteral("Nothing found");
}

TextLabel* fixedText(const QString& text, const QFont& font, const QColor& color, int width)
{
    TextLabel* label = TextLabel::oneLine(text, font, color);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedWidth(width);
    return label;
}

} // namespace

DevGroupCard::DevGroupCard(DevToolsModel& model, const DevGroup& group, QWidget* parent)
    : Card(0, nullptr, parent)
    , m_model(model)
    , m_group(group)
    , m_visible(model.visible(group))
{
    auto* content = new QWidget;
    QVBoxLayout* column = Boxes::column(content, 0);
    column->addWidget(makeHeader());
    if (m_group.expanded && !m_visible.isEmpty())
        column->addWidget(makeRows());
    setContent(content);
}

QWidget* DevGroupCard::makeHeader()
{
    m_header = new GroupCardHeader(m_group.icon, m_group.title, groupAccent());
    const qsizetype shown = m_visible.size();
    const qsizetype hidden = m_group.entries.size() - shown;
    const qsizetype ticked = std::count_if(m_visible.begin(), m_visible.end(), [](const DevEntry& e) { return e.selected; });
    const bool allOn = shown > 0 && ticked == shown;
    m_header->setChecks(allOn, !allOn && ticked > 0, shown > 0);
    if (shown > 0)
        m_header->setTags({{QString::number(shown), groupAccent()}});
    m_header->setDetail(detailText(m_group, shown, hidden), Theme::softText());
    m_header->setWarning(shown > 0 ? m_group.warning : std::nullopt);
    m_header->setTotal(formatBytes(visibleTotal(m_visible)), shown > 0 ? Theme::white() : Theme::faintText());
    m_header->setExpansion(m_group.expanded, shown > 0);

    const QString id = m_group.id;
    connect(m_header, &GroupCardHeader::checkClicked, this, [this, id, allOn] { m_model.setAll(id, !allOn); });
    connect(m_header, &GroupCardHeader::expandClicked, this, [this, id] { m_model.toggleExpanded(id); });
    return m_header;
}

QWidget* DevGroupCard::makeRows()
{
    auto* list = new QWidget;
    QVBoxLayout* column = Boxes::column(list, 0);
    column->addWidget(new Divider(Qt::Horizontal, Theme::white(0.08)));
    const qsizetype shown = std::min<qsizetype>(m_visible.size(), maxRows);
    for (qsizetype i = 0; i < shown; ++i)
        column->addWidget(makeRow(m_visible[i]));
    if (!moreItemsText().isEmpty()) {
        auto* more = new TextLabel(moreItemsText(), Symbols::textFont(10), Theme::faintText());
        more->setContentsMargins(8, 8, 8, 8);
        column->addWidget(more);
    }
    return list;
}

QWidget* DevGroupCard::makeRow(const DevEntry& entry)
{
    auto* rowWidget = new QWidget;
    rowWidget->setToolTip(entry.reason);
    QHBoxLayout* row = Boxes::row(rowWidget, 10, {16, 5, 16, 5});

    auto* check = new CheckBox(entry.selected);
    connect(check, &CheckBox::clicked, this, [this, groupId = m_group.id, entryId = entry.id] {
        m_model.toggle(groupId, entryId);
    });
    m_rowChecks.append(check);
    row->addWidget(check);
    auto* symbol = new SymbolImage(entry.icon, 12, groupAccent());
    symbol->setFixedWidth(18);
    row->addWidget(symbol);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    TextLabel* title = TextLabel::oneLine(entry.title, Symbols::textFont(12, QFont::Medium), Qt::white, Qt::ElideMiddle);
    titleRow->addWidget(title);
    if (entry.badge)
        titleRow->addWidget(new Pill(*entry.badge, entry.badgeWarn ? Theme::orange() : groupAccent()));
    titleRow->addStretch(1);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addLayout(titleRow);
    TextLabel* subtitle = TextLabel::oneLine(entry.subtitle, Symbols::textFont(10), Theme::faintText(), Qt::ElideMiddle);
    subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);

    const bool projects = m_group.section == DevSection::projects;
    if (projects || entry.lastChanged) {
        TextLabel* date = fixedText(relativeDate(entry.lastChanged), Symbols::textFont(11), Theme::faintText(), 110);
        date->setToolTip(projects ? QStringLiteral("Project last changed") : QStringLiteral("Last modified"));
        row->addWidget(date);
    }
    row->addWidget(fixedText(formatBytes(std::max<qint64>(entry.size, 0)), Symbols::textFont(12), Theme::softText(), 70));

    auto* reveal = new IconButton(QStringLiteral("magnifyingglass"), QStringLiteral("Show in Finder"));
    connect(reveal, &IconButton::clicked, this, [this, path = entry.path()] {
        Desktop::reveal(path, MessageLine::poster(this));
    });
    row->addWidget(reveal);
    return rowWidget;
}

QString DevGroupCard::moreItemsText() const
{
    const qsizetype beyond = m_visible.size() - maxRows;
    return beyond > 0 ? QStringLiteral("+ %1 more items").arg(beyond) : QString();
}

#include "moc_DevGroupCard.cpp"

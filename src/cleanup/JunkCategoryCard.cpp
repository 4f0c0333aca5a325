#include "cleanup/JunkCategoryCard.h"

#include "cleanup/Dimming.h"
#include "platform/Desktop.h"
#include "platform/Symbols.h"
#include "ui/CheckBox.h"
#include "ui/FileIcon.h"
#include "ui/Glyph.h"
#include "ui/IconButton.h"
#include "ui/Pill.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "util/Text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The category's symbol on a rounded square of its tint.
class IconTile : public QWidget
{
public:
    IconTile(const QString& symbol, const QColor& tint, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_tint(tint)
    {
        setFixedSize(34, 34);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::withOpacity(m_tint, 0.25));
        p.drawRoundedRect(QRectF(rect()), 9, 9);
        Glyph::draw(p, rect(), m_symbol, 15, Theme::white());
    }

private:
    QString m_symbol;
    QColor m_tint;
};

QList<QUuid> itemIds(const JunkCategory& category)
{
    QList<QUuid> ids;
    for (const JunkItem& item : category.items)
        ids.append(item.id);
    return ids;
}

} // namespace

JunkCategoryCard::JunkCategoryCard(const JunkCategory& category, const QColor& tint, QWidget* parent)
    : Card(0, nullptr, parent)
    , m_category(category)
{
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(makeHeader(tint));
    setContent(content);
    showHeader();
    if (m_category.expanded) {
        m_itemList = makeItemList();
        m_column->addWidget(m_itemList);
    }
}

QWidget* JunkCategoryCard::makeHeader(const QColor& tint)
{
    const JunkSpec& spec = m_category.spec;
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);

    m_check = new CheckBox;
    connect(m_check, &CheckBox::clicked, this, &JunkCategoryCard::toggleAllRequested);
    row->addWidget(m_check);
    row->addWidget(new IconTile(spec.icon, tint));

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    auto* title = new TextLabel(spec.title, Symbols::textFont(14, QFont::DemiBold));
    title->setLineLimit(1);
    titleRow->addWidget(title);
    if (spec.safety == Safety::review)
        titleRow->addWidget(new Pill(QStringLiteral("Review"), Theme::orange()));
    if (spec.permanent)
        titleRow->addWidget(new Pill(QStringLiteral("Deletes for good"), Theme::red()));
    titleRow->addStretch(1);

    m_detail = new TextLabel({}, Symbols::textFont(12));
    m_detail->setLineLimit(1);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addLayout(titleRow);
    texts->addWidget(m_detail);
    row->addLayout(texts, 1);

    m_total = new TextLabel({}, Symbols::textFont(14, QFont::DemiBold));
    m_total->setLineLimit(1);
    m_total->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(m_total);

    m_expand = new IconButton(QStringLiteral("chevron.down"), {});
    m_expand->setFixedSize(24, 24);
    connect(m_expand, &IconButton::clicked, this, [this] { emit expandRequested(!m_category.expanded); });
    row->addWidget(m_expand);
    return header;
}

void JunkCategoryCard::showHeader()
{
    const bool empty = m_category.items.isEmpty();
    m_check->setOn(m_category.allSelected());
    m_check->setMixed(m_category.someSelected());
    m_check->setEnabled(!empty);

    if (m_category.error) {
        m_detail->setText(*m_category.error);
        m_detail->setColor(Theme::orange());
    } else {
        m_detail->setText(empty ? QStringLiteral("Nothing to clean here") : m_category.spec.detail);
        m_detail->setColor(Theme::softText());
    }
    m_total->setText(formatBytes(m_category.totalSize()));
    m_total->setColor(empty ? Theme::faintText() : Theme::white());

    // Turned by 180° while expanded: the chevron points up.
    m_expand->setSymbol(m_category.expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"));
    m_expand->setEnabled(!empty);
    setDimmed(m_expand, empty);
}

QWidget* JunkCategoryCard::makeItemList()
{
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* rule = new QWidget;
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, Theme::white(0.08));
    rule->setPalette(palette);
    column->addWidget(rule);

    m_rowChecks.clear();
    const qsizetype shown = std::min<qsizetype>(m_category.items.size(), maxRows);
    for (qsizetype i = 0; i < shown; ++i)
        column->addWidget(makeItemRow(m_category.items[i]));
    if (!moreItemsText().isEmpty()) {
        auto* more = new TextLabel(moreItemsText(), Symbols::textFont(10), Theme::faintText());
        more->setContentsMargins(8, 8, 8, 8);
        column->addWidget(more);
    }
    return list;
}

QWidget* JunkCategoryCard::makeItemRow(const JunkItem& item)
{
    auto* rowWidget = new QWidget;
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(16, 5, 16, 5);
    row->setSpacing(10);

    auto* check = new CheckBox(item.selected);
    const QUuid id = item.id;
    connect(check, &CheckBox::clicked, this, [this, id] { emit itemToggleRequested(id); });
    m_rowChecks.append(check);
    row->addWidget(check);
    row->addWidget(new FileIcon(item.url, 18));

    auto* name = new TextLabel(item.url.fileName(), Symbols::textFont(12));
    name->setLineLimit(1);
    name->setElideMode(Qt::ElideMiddle);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(name, 1);

    auto* size = new TextLabel(formatBytes(item.size), Symbols::textFont(12), Theme::softText());
    size->setLineLimit(1);
    size->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(size);

    auto* reveal = new IconButton(QStringLiteral("magnifyingglass"), QStringLiteral("Show in Finder"));
    const QString path = item.url.toLocalFile();
    connect(reveal, &IconButton::clicked, this, [path] { Desktop::reveal(path); });
    row->addWidget(reveal);
    return rowWidget;
}

QString JunkCategoryCard::moreItemsText() const
{
    const qsizetype hidden = m_category.items.size() - maxRows;
    return hidden > 0 ? QStringLiteral("+ %1 more items").arg(hidden) : QString();
}

void JunkCategoryCard::showItemStates()
{
    for (qsizetype i = 0; i < m_rowChecks.size(); ++i)
        m_rowChecks[i]->setOn(m_category.items[i].selected);
}

void JunkCategoryCard::setCategory(const JunkCategory& category)
{
    const bool rebuild = category.expanded != m_category.expanded || itemIds(category) != itemIds(m_category);
    m_category = category;
    showHeader();
    if (!rebuild) {
        showItemStates();
        return;
    }
    if (m_itemList) {
        m_column->removeWidget(m_itemList);
        delete m_itemList;
        m_itemList = nullptr;
        m_rowChecks.clear();
    }
    if (m_category.expanded) {
        m_itemList = makeItemList();
        m_column->addWidget(m_itemList);
    }
}

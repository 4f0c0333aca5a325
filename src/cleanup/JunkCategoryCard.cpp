/*
 * Builds and refreshes the card of one junk category. The header shows the check state, detail
 * line and total. While the category is expanded, a list below it has one row per item, up to
 * maxRows. setCategory replaces the held category and either just reticks the rows or tears the
 * list down and rebuilds it. Clicks never change the category here: they leave as signals, and the
 * card changes only through setCategory.
 */
#include "cleanup/JunkCategoryCard.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "ui/containers/Divider.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/IconButton.h"
#include "ui/lists/GroupCardHeader.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/FileIcon.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/MessageLine.h"
#include "util/Text.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Ids in list order; two such lists compare equal only when the same items stand in the same
// positions.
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
    m_column = Boxes::column(content, 0);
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
    m_header = new GroupCardHeader(spec.icon, spec.title, tint);
    QList<GroupCardHeader::Tag> tags;
    if (spec.safety == Safety::review)
        tags.append({QStringLiteral("Review"), Theme::orange()});
    if (spec.permanent)
        tags.append({QStringLiteral("Deletes for good"), Theme::red()});
    m_header->setTags(tags);
    connect(m_header, &GroupCardHeader::checkClicked, this, &JunkCategoryCard::toggleAllRequested);
    // Asks for the opposite of the shown state; the card itself expands only when setCategory
    // brings a category with expanded set.
    connect(m_header, &GroupCardHeader::expandClicked, this, [this] { emit expandRequested(!m_category.expanded); });
    return m_header;
}

void JunkCategoryCard::showHeader()
{
    const bool empty = m_category.items.isEmpty();
    // The box is enabled only when there are items; with none, both checks give false, so it shows
    // unticked.
    m_header->setChecks(m_category.allSelected(), m_category.someSelected(), !empty);
    if (m_category.error)
        m_header->setDetail(*m_category.error, Theme::orange());
    else
        m_header->setDetail(detailLine(), Theme::softText());
    m_header->setTotal(formatBytes(m_category.totalSize()), empty ? Theme::faintText() : Theme::white());
    m_header->setExpansion(m_category.expanded, !empty);
}

// What the line under the title says when no error does: that logs were left to the
// programs writing them comes first, as it explains a short or empty list.
QString JunkCategoryCard::detailLine() const
{
    if (m_category.leftInUse > 0)
        return QStringLiteral("Logs in use by a running program are left alone.");
    return m_category.items.isEmpty() ? QStringLiteral("Nothing to clean here") : m_category.spec.detail;
}

CheckBox* JunkCategoryCard::headerCheckBox() const
{
    return m_header->checkBox();
}

IconButton* JunkCategoryCard::expandButton() const
{
    return m_header->expandButton();
}

QWidget* JunkCategoryCard::makeItemList()
{
    auto* list = new QWidget;
    QVBoxLayout* column = Boxes::column(list, 0);
    column->addWidget(new Divider(Qt::Horizontal, Theme::white(0.08)));

    m_rowChecks.clear();
    // Only the first maxRows items get rows. With 450 items, 300 rows are built and moreItemsText
    // gives "+ 150 more items". Row i's box sits at index i of m_rowChecks.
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
    // The row shows the name alone: the folder tells apart two logs of one name.
    AccessibleKit::setItemName(rowWidget, item.url.fileName(), prettyPath(QFileInfo(item.url.toLocalFile()).path()));
    QHBoxLayout* row = Boxes::row(rowWidget, 10, {16, 5, 16, 5});

    auto* check = new CheckBox(item.selected);
    const QUuid id = item.id;
    // The id is copied into the lambda, so the signal names this row's item even after m_category
    // is replaced.
    connect(check, &CheckBox::clicked, this, [this, id] { emit itemToggleRequested(id); });
    m_rowChecks.append(check);
    row->addWidget(check);
    row->addWidget(new FileIcon(item.url, 18));

    TextLabel* name = TextLabel::oneLine(item.url.fileName(), Symbols::textFont(12), Qt::white, Qt::ElideMiddle);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(name, 1);

    TextLabel* size = TextLabel::oneLine(formatBytes(item.size), Symbols::textFont(12), Theme::softText());
    size->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(size);

    auto* reveal = new IconButton(QStringLiteral("magnifyingglass"), PlatformWords::showInFolder());
    const QString path = item.url.toLocalFile();
    connect(reveal, &IconButton::clicked, this, [this, path] { Desktop::reveal(path, MessageLine::poster(this)); });
    row->addWidget(reveal);
    return rowWidget;
}

QString JunkCategoryCard::moreItemsText() const
{
    // Both sides are signed, so with fewer items than maxRows hidden is negative and the text
    // stays empty.
    const qsizetype hidden = m_category.items.size() - maxRows;
    return hidden > 0 ? QStringLiteral("+ %1 more items").arg(hidden) : QString();
}

void JunkCategoryCard::showItemStates()
{
    // Index matching holds because this runs only when the id list is unchanged; while collapsed,
    // m_rowChecks is empty and nothing is set.
    for (qsizetype i = 0; i < m_rowChecks.size(); ++i)
        m_rowChecks[i]->setOn(m_category.items[i].selected);
}

void JunkCategoryCard::setCategory(const JunkCategory& category)
{
    // A change of expansion, or of any id or its position, forces a rebuild. Toggling one item
    // keeps the ids and only calls setOn.
    const bool rebuild = category.expanded != m_category.expanded || itemIds(category) != itemIds(m_category);
    m_category = category;
    showHeader();
    if (!rebuild) {
        showItemStates();
        return;
    }
    if (m_itemList) {
        // Deleting the list also deletes its row check boxes, so m_rowChecks is cleared to drop
        // those pointers.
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

#include "moc_JunkCategoryCard.cpp"

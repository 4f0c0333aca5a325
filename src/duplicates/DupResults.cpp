/*
 * Builds the Duplicates result screen from the model: a header with folder buttons, a scrolling
 * column of group cards, and a bottom bar whose action calls trashSelected. Cards are created
 * lazily in batches. showGroups reuses existing cards when their group ids still lead the model's
 * list, and otherwise discards them. Scroll value and range changes call addCardsNearTheEnd to
 * extend the list. Every batch of new cards re-chains the tab order, and totals are redrawn on
 * group, root and message changes.
 */
#include "duplicates/DupResults.h"

#include "platform/desktop/Symbols.h"
#include "duplicates/DupGroupCard.h"
#include "duplicates/DuplicatesModel.h"
#include "ui/stage/BottomBar.h"
#include "ui/paint/Boxes.h"
#include "ui/stage/FolderButtons.h"
#include "ui/stage/MessageLine.h"
#include "ui/stage/ModuleHeader.h"
#include "ui/containers/ScrollArea.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/controls/TabOrder.h"
#include "util/Text.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

DupResults::DupResults(DuplicatesModel& model, FolderChooser chooseFolder, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_chooseFolder(std::move(chooseFolder))
{
    m_header = new ModuleHeader(Module::duplicates, {}, {});
    FolderButtons::addTo(*m_header, m_model, m_chooseFolder);

    // rangeChanged is watched as well as valueChanged, so growth of the list, not only scrolling,
    // can trigger the next batch.
    m_scroll = ScrollArea::over(makeList(), ScrollArea::Bar::thin);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &DupResults::addCardsNearTheEnd);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &DupResults::addCardsNearTheEnd);

    m_bottom = new BottomBar(Module::duplicates, QStringLiteral("Review"), QString(), true);
    m_selection = TextLabel::oneLine({}, Symbols::textFont(12), Theme::softText());
    m_bottom->addLeading(m_selection);
    // The returned future is dropped; the screen updates through the model's groupsChanged and
    // messageChanged signals instead.
    connect(m_bottom, &BottomBar::actionClicked, &m_model, [this] { m_model.trashSelected(); });

    QVBoxLayout* column = Boxes::column(this, 0);
    column->addWidget(m_header);
    column->addWidget(m_scroll, 1);
    column->addWidget(m_bottom);

    connect(&m_model, &DuplicatesModel::groupsChanged, this, &DupResults::showGroups);
    connect(&m_model, &DuplicatesModel::rootChanged, this, &DupResults::showTotals);
    connect(&m_model, &DuplicatesModel::messageChanged, this, &DupResults::showTotals);
    showGroups();
}

QWidget* DupResults::makeList()
{
    auto* list = new QWidget;
    QVBoxLayout* column = Boxes::column(list, 10, {28, 0, 28, 16});
    m_cardColumn = new QVBoxLayout;
    m_cardColumn->setSpacing(10);
    column->addLayout(m_cardColumn);
    column->addStretch(1);
    return list;
}

void DupResults::showGroups()
{
    const QList<DupGroup>& groups = m_model.groups();
    // Example: with cards for groups A, B, C and the model now holding A, B, C, D, the three cards
    // are refreshed in place; if the model holds A, C, D, all are discarded.
    const bool sameCards = m_cards.size() <= groups.size()
        && std::equal(m_cards.begin(), m_cards.end(), groups.begin(),
                      [](const DupGroupCard* card, const DupGroup& group) { return card->group().id == group.id; });
    if (sameCards) {
        for (qsizetype i = 0; i < m_cards.size(); ++i)
            m_cards[i]->setGroup(groups[i]);
    } else {
        for (DupGroupCard* card : std::as_const(m_cards)) {
            card->hide();
            // Hidden at once so it stops showing; destruction waits for the event loop.
            card->deleteLater();
        }
        m_cards.clear();
    }
    // With cards kept, their count is the floor (95 stays 95); after a rebuild m_cards is empty,
    // so a first batch of 40 is built.
    addCards(std::max<qsizetype>(m_cards.size(), batch));
    showTotals();
}

void DupResults::addCards(qsizetype upTo)
{
    const QList<DupGroup>& groups = m_model.groups();
    // Starts after the cards already built and stops at the model's count, so an upTo past the
    // last group is harmless.
    for (qsizetype i = m_cards.size(); i < std::min(upTo, groups.size()); ++i) {
        auto* card = new DupGroupCard(groups[i]);
        const QUuid id = groups[i].id;
        // Captures the group id, not the index, so a toggle still finds its group after the
        // model's list changes.
        connect(card, &DupGroupCard::toggleRequested, &m_model, [this, id](const QUuid& file) { m_model.toggle(id, file); });
        m_cardColumn->addWidget(card);
        m_cards.append(card);
    }
    orderTabStops();
}

// Cards are made after the rest of the screen, so Tab would meet them last:
// put them back between the header's buttons and Review.
void DupResults::orderTabStops()
{
    QList<QWidget*> stops = m_header->findChildren<QWidget*>();
    for (DupGroupCard* card : std::as_const(m_cards))
        stops.append(card->findChildren<QWidget*>());
    stops.append(m_bottom->findChildren<QWidget*>());
    TabOrder::chain(stops);
}

// Within a screenful of the end, the next cards are built.
void DupResults::addCardsNearTheEnd()
{
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    // Example: maximum 5000, value 4400 and viewport 700 leave 600 pixels unscrolled, under a
    // screenful, so 40 more cards are built.
    if (m_cards.size() < m_model.groups().size() && bar->maximum() - bar->value() < m_scroll->viewport()->height())
        addCards(m_cards.size() + batch);
}

void DupResults::showTotals()
{
    const QList<DupGroup>& groups = m_model.groups();
    m_header->setTitle(groups.isEmpty() ? QStringLiteral("No duplicates found")
                                        : formatBytes(m_model.wasted()) + QStringLiteral(" in duplicates"));
    m_header->setSubtitle(QString::number(groups.size()) + QStringLiteral(" groups in ") + prettyPath(m_model.root())
                          + QStringLiteral(". The oldest copy of each is kept."));
    m_header->messageLine()->setMessage(m_model.message());
    const qsizetype selected = m_model.selectedCount();
    m_bottom->setSubtitle(formatBytes(m_model.selectedSize()));
    m_bottom->setActionDisabled(selected == 0);
    m_selection->setText(QString::number(selected) + QStringLiteral(" copies selected"));
}

#include "moc_DupResults.cpp"

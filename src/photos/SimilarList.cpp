/*
 * Lists the model's groups as cards in a scrolling column, or shows an empty state that explains
 * why there are none. Cards are built `batch` at a time as the list scrolls toward its end.
 * showGroups updates the existing cards in place when their group ids match the start of the
 * model's list; otherwise it drops them all and starts again. In both cases it then tops the
 * column up to at least one batch.
 */
#include "photos/SimilarList.h"

#include "photos/PhotoGroupCard.h"
#include "photos/SimilarPhotosModel.h"
#include "ui/containers/ScrollArea.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/TextLabel.h"
#include "ui/stage/EmptyState.h"
#include "util/Text.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

SimilarList::SimilarList(SimilarPhotosModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    auto* list = new QWidget;
    QVBoxLayout* column = Boxes::column(list, 12, {28, 0, 28, 16});
    m_cardColumn = new QVBoxLayout;
    m_cardColumn->setSpacing(12);
    column->addLayout(m_cardColumn);
    column->addStretch(1);
    m_scroll = ScrollArea::over(list, ScrollArea::Bar::thin);
    // A thin bar, with both value and range changes watched, so building goes on as the user
    // scrolls.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &SimilarList::addCardsNearTheEnd);
    // Range changes matter when content is shorter than the viewport: the maximum is then 0, so
    // each added batch changes the range and triggers the next, until the view is filled or every
    // group has a card.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &SimilarList::addCardsNearTheEnd);

    m_empty = new EmptyState(QStringLiteral("photo.on.rectangle"), {});
    m_stack = new QStackedLayout(this);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_scroll);

    connect(&m_model, &SimilarPhotosModel::groupsChanged, this, &SimilarList::showGroups);
    connect(&m_model, &SimilarPhotosModel::selectionChanged, this, &SimilarList::showGroups);
    // A change of root alters only the empty-state wording.
    connect(&m_model, &SimilarPhotosModel::rootChanged, this, &SimilarList::showEmptyText);
    showGroups();
}

void SimilarList::showEmptyText()
{
    QString text;
    // Photos with no groups get a hint about strictness; with no photos at all, unreadable
    // pictures are reported first, and only then "no photos found".
    if (m_model.photoCount() != 0)
        text = QStringLiteral("Nothing looks alike at this strictness. Try “Loose”.");
    else if (m_model.unreadableCount() != 0)
        text = m_model.unreadableText();
    else
        text = QStringLiteral("No photos found in ") + prettyPath(m_model.root()) + QStringLiteral(".");
    m_empty->textLabel()->setText(text);
}

void SimilarList::showGroups()
{
    const QList<PhotoGroup>& groups = m_model.groups();
    showEmptyText();
    m_stack->setCurrentWidget(groups.isEmpty() ? static_cast<QWidget*>(m_empty) : m_scroll);
    // For example, with 20 cards and 35 groups whose first 20 ids match, the cards are kept and
    // refreshed. If a group is removed ahead of the last card, the ids no longer line up and every
    // card is rebuilt. Fewer groups than cards also forces a rebuild.
    const bool sameCards = m_cards.size() <= groups.size()
        && std::equal(m_cards.begin(), m_cards.end(), groups.begin(),
                      [](const PhotoGroupCard* card, const PhotoGroup& group) { return card->group().id == group.id; });
    if (sameCards) {
        for (qsizetype i = 0; i < m_cards.size(); ++i)
            m_cards[i]->setGroup(groups[i]);
    } else {
        for (PhotoGroupCard* card : std::as_const(m_cards)) {
            // Hidden at once, because deleteLater waits for the event loop.
            card->hide();
            card->deleteLater();
        }
        m_cards.clear();
    }
    // Keeping the count already built keeps the scroll depth; after a rebuild m_cards is empty, so
    // one batch is built.
    addCards(std::max<qsizetype>(m_cards.size(), batch));
}

void SimilarList::addCards(qsizetype upTo)
{
    const QList<PhotoGroup>& groups = m_model.groups();
    // Starts at the current count so only new cards are made, capped at the number of groups.
    for (qsizetype i = m_cards.size(); i < std::min(upTo, groups.size()); ++i) {
        auto* card = new PhotoGroupCard(m_model.thumbnailDecoders(), groups[i], int(i) + 1);
        const QUuid id = groups[i].id;
        // The group's id is captured rather than its index, so the model finds the group by id and
        // ignores the request if the group is gone.
        connect(card, &PhotoGroupCard::toggleRequested, &m_model, [this, id](const QUrl& url) { m_model.toggle(id, url); });
        connect(card, &PhotoGroupCard::keepRequested, &m_model, [this, id](const QUrl& url) { m_model.makeKeeper(id, url); });
        m_cardColumn->addWidget(card);
        m_cards.append(card);
    }
}

// Within a screenful of the end, the next cards are built.
void SimilarList::addCardsNearTheEnd()
{
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    // For example, with maximum 3000, value 2500 and a 600-pixel viewport, the remaining 500 is
    // less than 600, so another batch is added.
    if (m_cards.size() < m_model.groups().size() && bar->maximum() - bar->value() < m_scroll->viewport()->height())
        addCards(m_cards.size() + batch);
}

#include "moc_SimilarList.cpp"

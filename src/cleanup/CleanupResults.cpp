/*
 * Lays out the cleanup results as a column with the header, a scrolling list of category cards and
 * the bottom bar, and keeps them in step with CleanupModel and Preferences through signals.
 * showCategories reuses the cards when the model's categories carry the same ids in the same
 * order, and otherwise rebuilds every card. Each card's requests go back to the model with its
 * category id. After each refresh, showTotals updates the header title, the selected size and
 * whether Review is enabled, and the Tab order is rebuilt.
 */
#include "cleanup/CleanupResults.h"

#include "util/Preferences.h"
#include "cleanup/CleanupModel.h"
#include "cleanup/JunkCategoryCard.h"
#include "ui/controls/ActionCircle.h"
#include "ui/stage/BottomBar.h"
#include "ui/paint/Boxes.h"
#include "ui/stage/FDABanner.h"
#include "ui/controls/GlassButton.h"
#include "ui/stage/ModuleHeader.h"
#include "ui/containers/ScrollArea.h"
#include "ui/controls/TabOrder.h"
#include "ui/paint/TextLabel.h"
#include "ui/controls/ToggleRow.h"
#include "util/Text.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

CleanupResults::CleanupResults(CleanupModel& model, Preferences& preferences, QWidget* parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_model(model)
{
    m_header = new ModuleHeader(Module::cleanup, {},
                                QStringLiteral("Safe items are pre-selected. Items marked Review need a look first."));
    auto* rescan = new GlassButton(QStringLiteral("Rescan"), QStringLiteral("arrow.clockwise"));
    // The returned future is not kept; the screen follows the model's signals instead.
    connect(rescan, &GlassButton::clicked, &m_model, [this] { m_model.scan(); });
    m_header->addTrailing(rescan);

    m_bottom = new BottomBar(Module::cleanup, QStringLiteral("Review"), QString(), true);
    m_bottom->addLeading(makeToTrashToggle());
    // The preference is read at click time, so the toggle's latest state decides Trash or delete.
    connect(m_bottom, &BottomBar::actionClicked, &m_model, [this] { m_model.clean(m_preferences.junkToTrash()); });

    QVBoxLayout* column = Boxes::column(this, 0);
    column->addWidget(m_header);
    // Stretch 1 gives the list all spare height between header and bottom bar.
    column->addWidget(ScrollArea::over(makeList(), ScrollArea::Bar::thin), 1);
    column->addWidget(m_bottom);

    connect(&m_model, &CleanupModel::categoriesChanged, this, &CleanupResults::showCategories);
    // Only totals follow the phase, since Review's enabled state depends on a clean being under
    // way.
    connect(&m_model, &CleanupModel::phaseChanged, this, &CleanupResults::showTotals);
    connect(&m_model, &CleanupModel::messageChanged, this, [this] { m_header->setMessage(m_model.message()); });
    m_header->setMessage(m_model.message()); // said again on a list built after the clean
    connect(&m_preferences, &Preferences::hasFDAChanged, this, &CleanupResults::showCategories);
    // A change made elsewhere is shown on this toggle too.
    connect(&m_preferences, &Preferences::junkToTrashChanged, this, [this] { m_toTrash->setOn(m_preferences.junkToTrash()); });
    showCategories();
}

QWidget* CleanupResults::makeList()
{
    auto* list = new QWidget;
    QVBoxLayout* column = Boxes::column(list, 10, {28, 0, 28, 20});
    m_banner = new FDABanner;
    column->addWidget(m_banner);
    m_cardColumn = new QVBoxLayout;
    m_cardColumn->setSpacing(10);
    column->addLayout(m_cardColumn);
    column->addStretch(1);
    return list;
}

QWidget* CleanupResults::makeToTrashToggle()
{
    m_toTrash = new ToggleRow(QStringLiteral("Move to Trash by default"), m_preferences.junkToTrash());
    m_toTrash->titleLabel()->setLineLimit(1);
    connect(m_toTrash, &ToggleRow::toggled, &m_preferences, &Preferences::setJunkToTrash);
    return m_toTrash;
}

CheckBox* CleanupResults::junkToTrashBox() const
{
    return m_toTrash->checkBox();
}

QList<JunkCategoryCard*> CleanupResults::cards() const
{
    return m_cards;
}

void CleanupResults::showCategories()
{
    const QList<JunkCategory>& categories = m_model.categories();
    // Cards [a, b, c] against categories [a, b, c] are updated in place; cards [a, b] against [a,
    // b, c], as while a scan adds categories, differ in size and all are rebuilt.
    const bool sameCards = m_cards.size() == categories.size()
        && std::equal(m_cards.begin(), m_cards.end(), categories.begin(),
                      [](const JunkCategoryCard* card, const JunkCategory& category) {
                          return card->category().id() == category.id();
                      });
    if (sameCards) {
        for (qsizetype i = 0; i < categories.size(); ++i)
            m_cards[i]->setCategory(categories[i]);
    } else {
        // Deleting the cards also takes them out of the layout.
        qDeleteAll(m_cards);
        m_cards.clear();
        for (const JunkCategory& category : categories) {
            auto* card = new JunkCategoryCard(category, Module(Module::cleanup).tint());
            // The id is captured by value, so the lambdas never point into the model's list.
            const QString id = category.id();
            connect(card, &JunkCategoryCard::toggleAllRequested, &m_model, [this, id] { m_model.toggleCategory(id); });
            connect(card, &JunkCategoryCard::itemToggleRequested, &m_model,
                    [this, id](const QUuid& item) { m_model.toggleItem(id, item); });
            connect(card, &JunkCategoryCard::expandRequested, &m_model,
                    [this, id](bool expanded) { m_model.setExpanded(id, expanded); });
            m_cardColumn->addWidget(card);
            m_cards.append(card);
        }
    }
    const bool anyError = std::any_of(categories.begin(), categories.end(),
                                      [](const JunkCategory& c) { return c.error.has_value(); });
    // The banner shows only when some category reported an error and hasFDA is false.
    m_banner->setVisible(anyError && !m_preferences.hasFDA());
    orderTabStops();
    showTotals();
}

// A card's rows are made when it expands, after the rest of the screen, so Tab
// would meet them last: put them back right after their card's header. The
// bottom bar reads left to right: the toggle, then Review.
void CleanupResults::orderTabStops()
{
    // Appended in screen order, header first, so chaining follows the layout from top to bottom.
    QList<QWidget*> stops = m_header->findChildren<QWidget*>();
    stops.append(m_banner->findChildren<QWidget*>());
    for (JunkCategoryCard* card : std::as_const(m_cards))
        stops.append(card->findChildren<QWidget*>());
    stops.append(m_toTrash->findChildren<QWidget*>());
    stops.append(m_bottom->actionCircle());
    TabOrder::chain(stops);
}

void CleanupResults::showTotals()
{
    m_header->setTitle(formatBytes(m_model.total()) + QStringLiteral(" of junk found"));
    const qint64 selected = m_model.selectedTotal();
    m_bottom->setSubtitle(formatBytes(selected));
    // Disabled while a clean runs, so Review cannot start a second one, and when nothing is
    // selected.
    m_bottom->setActionDisabled(selected == 0 || m_model.phase().kind == CleanupModel::Phase::cleaning);
}

#include "moc_CleanupResults.cpp"

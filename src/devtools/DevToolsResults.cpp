/*
 * Builds the developer module's results screen: a header with the total found and a Rescan button,
 * a scrolled list of the project, Xcode and cache sections with the simulator, Homebrew and Docker
 * cards, and a bottom bar showing what is ticked. The model's signals drive showGroups,
 * showSelection and showHeader, which read the model again each time. Group cards are matched to
 * groups by id, so a card survives a change of its group. Rescan, the age chips and the bottom
 * bar's action call back into the model and never touch the widgets directly.
 */
#include "devtools/DevToolsResults.h"

#include "devtools/DevBrewCard.h"
#include "devtools/DevDockerCard.h"
#include "devtools/DevGroupCard.h"
#include "devtools/DevToolsModel.h"
#include "platform/desktop/Symbols.h"
#include "ui/containers/ScrollArea.h"
#include "ui/controls/ActionCircle.h"
#include "ui/controls/ChipPicker.h"
#include "ui/controls/GlassButton.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/BottomBar.h"
#include "ui/stage/ModuleHeader.h"
#include "util/Text.h"

#include <QHBoxLayout>
#include <QHash>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Shown under the total whenever the model has no clean-up report to show.
const QString kDefaultSubtitle =
    QStringLiteral("Everything listed can be rebuilt or re-downloaded. Review before removing.");

QString totalTitle(qint64 total)
{
    return formatBytes(total) + QStringLiteral(" of developer clutter");
}

} // namespace

// Order matters: each section's box is stored and filled while the list is built, and the single
// showGroups at the end fills everything from the model's current state.
DevToolsResults::DevToolsResults(DevToolsModel& model, DevSimulatorCard::Copy copy, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_header(new ModuleHeader(Module::devtools, {}, {}))
    , m_ageFilter(new ChipPicker({{0, QStringLiteral("All")},
                                  {30, QStringLiteral("30+ days")},
                                  {90, QStringLiteral("90+ days")},
                                  {180, QStringLiteral("180+ days")}},
                                 model.projectFilter(), Module(Module::devtools).tint()))
    , m_bottomBar(new BottomBar(Module::devtools, QStringLiteral("Review & Clean"), {}, true))
    , m_selected(TextLabel::oneLine({}, Symbols::textFont(12), Theme::softText()))
{
    auto* rescan = new GlassButton(QStringLiteral("Rescan"), QStringLiteral("arrow.clockwise"));
    // The returned future is ignored; the screen learns of the new groups through groupsChanged.
    connect(rescan, &GlassButton::clicked, &m_model, [this] { m_model.scan(); });
    m_header->addTrailing(rescan);

    m_ageFilter->fitToChips();
    m_ageFilter->setToolTip(QStringLiteral("Only show projects untouched for this long"));
    // The chip values are days, passed to the model unchanged; 0 is the "All" chip.
    connect(m_ageFilter, &ChipPicker::activated, &m_model, [this](const QVariant& days) { m_model.setProjectFilter(days.toInt()); });

    // Each part is made where it shows, so that Tab meets them in the list's order.
    auto* list = new QWidget;
    QVBoxLayout* items = Boxes::column(list, 10, {28, 0, 28, 20});
    // Adds a section header, then an empty container whose column is stored in m_sections under
    // the section's value and filled from the model at once. m_sections has three slots, one for
    // each section passed here.
    const auto section = [&](DevSection which, const QString& title, QWidget* trailing) {
        items->addWidget(sectionHeader(title, trailing));
        auto* groups = new QWidget;
        items->addWidget(groups);
        m_sections[int(which)] = Boxes::column(groups, 10);
        showSection(which);
    };
    section(DevSection::projects, QStringLiteral("Project folders"), m_ageFilter);
    section(DevSection::xcode, QStringLiteral("Xcode"), nullptr);
    // The simulator card sits between the Xcode and cache sections but outside m_sections, so
    // neither cards() nor showSection ever touch it.
    m_simulators = new DevSimulatorCard(m_model, std::move(copy));
    items->addWidget(m_simulators);
    section(DevSection::caches, QStringLiteral("Package caches"), nullptr);
    items->addWidget(sectionHeader(QStringLiteral("Homebrew")));
    items->addWidget(new DevBrewCard(m_model));
    items->addWidget(sectionHeader(QStringLiteral("Docker")));
    items->addWidget(new DevDockerCard(m_model));
    items->addStretch(1);
    m_scroll = ScrollArea::over(list, ScrollArea::Bar::thin);

    m_bottomBar->addLeading(m_selected);
    connect(m_bottomBar, &BottomBar::actionClicked, &m_model, [this] { m_model.reviewAndClean(); });

    // The scroll area takes all the spare height; the header and the bottom bar keep their own.
    QVBoxLayout* column = Boxes::column(this, 0);
    column->addWidget(m_header);
    column->addWidget(m_scroll, 1);
    column->addWidget(m_bottomBar);

    connect(&m_model, &DevToolsModel::groupsChanged, this, &DevToolsResults::showGroups);
    // A filter change reuses showGroups, because the filter changes which entries show as well as
    // the totals and the selection.
    connect(&m_model, &DevToolsModel::projectFilterChanged, this, &DevToolsResults::showGroups);
    connect(&m_model, &DevToolsModel::selectionChanged, this, &DevToolsResults::showSelection);
    connect(&m_model, &DevToolsModel::lastResultChanged, this, &DevToolsResults::showHeader);
    // A tool card makes its buttons anew when its tool is read again; the
    // bottom bar stays the last stop after them. (The cards are told first.)
    for (const auto changed : {&DevToolsModel::simulatorsChanged, &DevToolsModel::brewChanged,
                               &DevToolsModel::dockerChanged})
        connect(&m_model, changed, this, &DevToolsResults::keepBottomBarLast);
    // The signals only report later changes, so the current state is shown once here.
    showGroups();
}

// Tab reaches the bottom bar after every stop of the list: stops of the list
// made after it (which come right after it) are put before it.
void DevToolsResults::keepBottomBarLast()
{
    QWidget* circle = m_bottomBar->actionCircle();
    QWidget* lastOfList = nullptr;
    // Walks the focus chain forward from the action circle. Widgets that take no Tab focus are
    // skipped, and the walk stops at the first Tab stop outside the scroll area. For example, if
    // the chain runs circle, A, B, then a widget outside the list, where A and B are buttons a
    // tool card has just made, then B is remembered and put just before the circle.
    for (QWidget* next = circle->nextInFocusChain(); next && next != circle; next = next->nextInFocusChain()) {
        if (!(next->focusPolicy() & Qt::TabFocus))
            continue;
        if (!m_scroll->isAncestorOf(next))
            break;
        lastOfList = next;
    }
    // If the first Tab stop after the circle is already outside the list, nothing is moved.
    if (lastOfList)
        QWidget::setTabOrder(lastOfList, circle);
}

QWidget* DevToolsResults::sectionHeader(const QString& title, QWidget* trailing)
{
    auto* header = new QWidget;
    QHBoxLayout* row = Boxes::row(header, 0, {4, 10, 4, 0});
    // The title is upper-cased, and the stretch pushes any trailing widget to the right edge.
    row->addWidget(TextLabel::oneLine(title.toUpper(), Symbols::textFont(11, QFont::DemiBold), Theme::faintText()), 0,
                   Qt::AlignVCenter);
    row->addStretch(1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    return header;
}

QList<DevGroupCard*> DevToolsResults::cards() const
{
    QList<DevGroupCard*> found;
    // Only the three section boxes are searched, so the tool cards are not included.
    for (QVBoxLayout* box : m_sections) {
        for (int i = 0; i < box->count(); ++i) {
            if (auto* card = qobject_cast<DevGroupCard*>(box->itemAt(i)->widget()))
                found.append(card);
        }
    }
    return found;
}

void DevToolsResults::showGroups()
{
    for (const DevSection section : {DevSection::projects, DevSection::xcode, DevSection::caches})
        showSection(section);
    // Keeps the chips in step when the filter was changed other than through them.
    m_ageFilter->setSelection(m_model.projectFilter());
    showHeader();
    showSelection();
}

// A group keeps its card: the card shows its entries and ticks in place, so a
// tick keeps the keyboard focus and costs no more than what changed. Cards of
// groups that are gone go; new groups get theirs.
void DevToolsResults::showSection(DevSection section)
{
    QVBoxLayout* box = m_sections[int(section)];
    QHash<QString, DevGroupCard*> previous;
    // Indexes the existing cards by group id; anything in the box that is not a group card is
    // ignored.
    for (int i = 0; i < box->count(); ++i) {
        if (auto* card = qobject_cast<DevGroupCard*>(box->itemAt(i)->widget()))
            previous.insert(card->group().id, card);
    }
    QList<DevGroupCard*> cards;
    for (const DevGroup& group : m_model.groups(section)) {
        // take removes the card from the map, so whatever is left afterwards belongs to groups
        // that are gone.
        DevGroupCard* card = previous.take(group.id);
        if (card)
            card->setGroup(group);
        else
            card = new DevGroupCard(m_model, group);
        cards.append(card);
    }
    // Emptying the layout deletes only its layout items, not the widgets, which keep their parent;
    // the cards are then added back in the model's order.
    while (QLayoutItem* item = box->takeAt(0))
        delete item;
    for (DevGroupCard* card : std::as_const(cards))
        box->addWidget(card);
    for (DevGroupCard* gone : std::as_const(previous)) {
        // Hiding makes a gone card vanish at once, and deleteLater leaves its deletion to the
        // event loop, so a card still busy further up the call stack is not destroyed under it.
        gone->hide();
        gone->deleteLater();
    }
}

void DevToolsResults::showSelection()
{
    const qint64 selected = m_model.selectedTotal();
    m_bottomBar->setSubtitle(formatBytes(selected));
    // Review & Clean stays disabled while nothing, or only zero bytes, is ticked.
    m_bottomBar->setActionDisabled(selected == 0);
    m_selected->setText(QStringLiteral("%1 item(s) selected").arg(m_model.selectedEntries().size()));
}

void DevToolsResults::showHeader()
{
    m_header->setTitle(totalTitle(m_model.total()));
    // The last clean-up report replaces the default subtitle until the model clears it.
    m_header->setSubtitle(m_model.lastResult().isEmpty() ? kDefaultSubtitle : m_model.lastResult());
}

#include "moc_DevToolsResults.cpp"

/*
 * Builds the card for one group and keeps it in step with the model. Each time a group arrives,
 * the model's `visible` filter is applied once into `m_visible`. The header, the rows and the
 * "more" label all read from that one list. Header and row clicks go to the model by group id, and
 * a changed group comes back through `setGroup`. `setGroup` then either refreshes the rows already
 * made in place, or has them made anew and gives the keyboard focus back to the same entry's
 * control.
 */
#include "devtools/DevGroupCard.h"

#include "devtools/DevEntryRow.h"
#include "devtools/DevToolsModel.h"
#include "platform/desktop/Symbols.h"
#include "ui/containers/Divider.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/IconButton.h"
#include "ui/lists/GroupCardHeader.h"
#include "ui/lists/LazyColumn.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/Module.h"
#include "util/Text.h"

#include <QApplication>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QColor groupAccent()
{
    return Module(Module::devtools).tint();
}

// An entry with a negative size adds nothing, so sizes 100, -1 and 50 total 150.
qint64 visibleTotal(const QList<DevEntry>& entries)
{
    qint64 total = 0;
    for (const DevEntry& entry : entries)
        total += std::max<qint64>(entry.size, 0);
    return total;
}

// Four cases: with 3 shown and 2 hidden it is the group's detail plus " · 2 hidden by filter";
// with 3 shown and none hidden it is the detail alone; with none shown it says how many the filter
// hides, or "Nothing found" when none are hidden.
QString detailText(const DevGroup& group, qsizetype visible, qsizetype hidden)
{
    if (visible > 0)
        return hidden > 0 ? group.detail + QStringLiteral(" · %1 hidden by filter").arg(hidden) : group.detail;
    return hidden > 0 ? QStringLiteral("Nothing matches the filter (%1 hidden)").arg(hidden) : QStringLiteral("Nothing found");
}

// An empty list counts as not all selected, so pressing the header box of an empty group asks the
// model to tick everything.
bool allSelected(const QList<DevEntry>& entries)
{
    return !entries.isEmpty() && std::all_of(entries.begin(), entries.end(), [](const DevEntry& e) { return e.selected; });
}

// The ids of the first `count` entries, never more than the list holds; they are what the rows at
// those indices must show.
QList<QUuid> idsOf(const QList<DevEntry>& entries, qsizetype count)
{
    QList<QUuid> ids;
    for (qsizetype i = 0; i < std::min(count, entries.size()); ++i)
        ids.append(entries[i].id);
    return ids;
}

} // namespace

// `m_visible` is initialised before the header and rows because `showHeader` and `showRows` read
// it at the end of the constructor; rows are made only when `LazyColumn` calls `makeRow`.
DevGroupCard::DevGroupCard(DevToolsModel& model, const DevGroup& group, QWidget* parent)
    : Card(0, nullptr, parent)
    , m_model(model)
    , m_group(group)
    , m_visible(model.visible(group))
    , m_header(new GroupCardHeader(group.icon, group.title, groupAccent()))
    , m_list(new QWidget)
    , m_rows(new LazyColumn(group.title, DevEntryRow::rowHeight(), [this](int index) { return makeRow(index); }))
    , m_more(new TextLabel({}, Symbols::textFont(10), Theme::faintText()))
{
    // The id stays; the group's entries and ticks are read when pressed.
    const QString id = m_group.id;
    // Decided at click time from the current `m_visible`: if every visible entry is ticked, all
    // are unticked, otherwise all are ticked.
    connect(m_header, &GroupCardHeader::checkClicked, this, [this, id] { m_model.setAll(id, !allSelected(m_visible)); });
    connect(m_header, &GroupCardHeader::expandClicked, this, [this, id] { m_model.toggleExpanded(id); });
    m_rows->setTabAnchor(m_header->expandButton());

    QVBoxLayout* rows = Boxes::column(m_list, 0);
    rows->addWidget(new Divider(Qt::Horizontal, Theme::white(0.08)));
    rows->addWidget(m_rows);
    m_more->setContentsMargins(8, 8, 8, 8);
    rows->addWidget(m_more);

    auto* content = new QWidget;
    QVBoxLayout* column = Boxes::column(content, 0);
    column->addWidget(m_header);
    column->addWidget(m_list);
    setContent(content);
    // The same two steps `setGroup` runs, so a new card and a refreshed one look alike.
    showHeader();
    showRows();
}

void DevGroupCard::setGroup(const DevGroup& group)
{
    m_group = group;
    m_visible = m_model.visible(group);
    showHeader();
    showRows();
}

void DevGroupCard::showHeader()
{
    // `hidden` is the entries the filter dropped, for example 8 entries with 5 visible gives 3.
    const qsizetype shown = m_visible.size();
    const qsizetype hidden = m_group.entries.size() - shown;
    const qsizetype ticked = std::count_if(m_visible.begin(), m_visible.end(), [](const DevEntry& e) { return e.selected; });
    // With 5 shown and 2 ticked, `allOn` is false and the box shows as partly ticked; with nothing
    // shown the box is disabled and unticked.
    const bool allOn = shown > 0 && ticked == shown;
    m_header->setChecks(allOn, !allOn && ticked > 0, shown > 0);
    m_header->setTags(shown > 0 ? QList<GroupCardHeader::Tag>{{QString::number(shown), groupAccent()}}
                                : QList<GroupCardHeader::Tag>{});
    m_header->setDetail(detailText(m_group, shown, hidden), Theme::softText());
    // The warning, the count tag and a bright total appear only while something is shown.
    m_header->setWarning(shown > 0 ? m_group.warning : std::nullopt);
    m_header->setTotal(formatBytes(visibleTotal(m_visible)), shown > 0 ? Theme::white() : Theme::faintText());
    m_header->setExpansion(m_group.expanded, shown > 0);
}

// The same entries in the same order: the rows made are shown again in place.
// Other entries: the rows are made anew as they come into view, and the keyboard
// goes back to the control it was on when its entry is still listed.
void DevGroupCard::showRows()
{
    // The list shows only when the group is expanded and has visible entries.
    const bool open = m_group.expanded && !m_visible.isEmpty();
    m_list->setVisible(open);
    // At most `maxRows` rows: 450 visible entries give 300 rows and "+ 150 more items".
    const int count = open ? int(std::min<qsizetype>(m_visible.size(), maxRows)) : 0;
    m_more->setText(moreItemsText());
    m_more->setVisible(open && !moreItemsText().isEmpty());

    const QList<QUuid> wanted = idsOf(m_visible, count);
    const QList<std::pair<int, QWidget*>> made = m_rows->madeRows();
    // Only rows already made are compared, index by index, with the wanted ids; rows not yet made
    // will be built from `m_visible` when they scroll in, so a matching count with no rows made
    // also counts as in place.
    const bool inPlace = m_rows->count() == count && std::all_of(made.begin(), made.end(), [&](const auto& each) {
                             return static_cast<DevEntryRow*>(each.second)->entry().id == wanted[each.first];
                         });
    if (inPlace) {
        // Reusing the widgets keeps the focus where it was while ticks and sizes update.
        for (const auto& [index, row] : made)
            static_cast<DevEntryRow*>(row)->setEntry(m_visible[index]);
        return;
    }

    // Which entry's control had the focus, to give it back after the rows are made anew.
    QUuid focusedEntry;
    bool onReveal = false;
    const QWidget* focused = QApplication::focusWidget();
    // Finds the made row holding the focused widget, and notes whether that widget was the reveal
    // button; otherwise the check box gets the focus back.
    for (const auto& [index, row] : made) {
        auto* entryRow = static_cast<DevEntryRow*>(row);
        if (entryRow->isAncestorOf(focused)) {
            focusedEntry = entryRow->entry().id;
            onReveal = focused == entryRow->revealButton();
        }
    }
    m_rows->setCount(count);
    if (focusedEntry.isNull())
        return;
    // `at` is -1 when the focused entry is no longer among the wanted rows, and only a row that
    // `rowAt` gives takes the focus.
    const int at = int(wanted.indexOf(focusedEntry));
    if (auto* row = static_cast<DevEntryRow*>(m_rows->rowAt(at))) {
        QWidget* control = onReveal ? static_cast<QWidget*>(row->revealButton()) : row->checkBox();
        control->setFocus(Qt::OtherFocusReason);
    }
}

DevEntryRow* DevGroupCard::makeRow(int index)
{
    // The flag passed is whether the group belongs to the projects section.
    auto* row = new DevEntryRow(m_group.section == DevSection::projects);
    row->setEntry(m_visible[index]);
    // The group id is captured by value, so the toggle reaches the model with this group's id and
    // the clicked entry's id.
    connect(row, &DevEntryRow::toggleRequested, this,
            [this, groupId = m_group.id](const QUuid& entry) { m_model.toggle(groupId, entry); });
    return row;
}

QList<CheckBox*> DevGroupCard::rowCheckBoxes() const
{
    QList<CheckBox*> boxes;
    for (const auto& [index, row] : m_rows->madeRows())
        boxes.append(static_cast<DevEntryRow*>(row)->checkBox());
    return boxes;
}

QString DevGroupCard::moreItemsText() const
{
    // For example, 320 visible entries leave 20 beyond the 300 rows; 300 or fewer give an empty
    // text.
    const qsizetype beyond = m_visible.size() - maxRows;
    return beyond > 0 ? QStringLiteral("+ %1 more items").arg(beyond) : QString();
}

#include "moc_DevGroupCard.cpp"


/*
 * Builds the sidebar once in the constructor: the header, a scrolling list of module rows split
 * into groups, the access notice and the freed-space footer. Three signal connections then keep it
 * current, each refreshing one part from its source. Clicking a row only sets the app state's
 * module. The highlight comes back through moduleChanged, so the state stays the one source of the
 * selection. Rows also report focus to the sidebar's event filter.
 */
#include "app/Sidebar.h"

#include "app/AppState.h"
#include "app/SidebarNotice.h"
#include "app/SidebarRow.h"
#include "platform/desktop/Symbols.h"
#include "removal/RemovalCenter.h"
#include "ui/containers/Divider.h"
#include "ui/containers/ScrollArea.h"
#include "ui/controls/FocusGroup.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/HeroIcon.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "util/Preferences.h"
#include "util/Text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QWidget* groupDivider()
{
    auto* divider = new Divider(Qt::Horizontal, Theme::white(0.08));
    divider->setInset({10, 6, 10, 6});
    return divider;
}

} // namespace

Sidebar::Sidebar(AppState& state, Preferences& preferences, RemovalCenter& removal, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_preferences(preferences)
    , m_removal(removal)
{
    setFixedWidth(fixedWidth);

    QVBoxLayout* column = Boxes::column(this, 2, {10, 0, 10, 16});
    column->addWidget(header());
    column->addWidget(moduleList(), 1);
    column->addSpacing(8);

    // The notice sits in its own holder with an 8-point bottom margin, so hiding the holder also
    // removes the gap below it.
    m_notice = new QWidget;
    Boxes::column(m_notice, 0, {0, 0, 0, 8})->addWidget(new SidebarNotice);
    column->addWidget(m_notice);
    column->addWidget(footer());

    connect(&m_state, &AppState::moduleChanged, this, &Sidebar::showSelection);
    connect(&m_preferences, &Preferences::hasFDAChanged, this, &Sidebar::showAccess);
    connect(&m_removal, &RemovalCenter::totalFreedChanged, this, &Sidebar::showFreed);
    // Each part is set once from the current values; after that only the signals update it.
    showSelection();
    showAccess();
    showFreed();
}

SidebarRow* Sidebar::row(Module module) const
{
    for (SidebarRow* row : m_rows)
        if (row->module() == module)
            return row;
    // Linear search over the rows; returns nullptr when no row shows that module.
    return nullptr;
}

QWidget* Sidebar::header()
{
    auto* header = new QWidget;
    QHBoxLayout* layout = Boxes::row(header, 9, {12, 46, 12, 18});
    layout->addWidget(new HeroIcon(QStringLiteral("sparkles"), QColor(94, 234, 212), 28), 0, Qt::AlignVCenter);
    layout->addWidget(TextLabel::oneLine(QStringLiteral("Brimstack"), Symbols::textFont(17, QFont::Bold)), 0,
                      Qt::AlignVCenter);
    layout->addStretch(1);
    return header;
}

QWidget* Sidebar::moduleList()
{
    auto* list = new QWidget;
    QVBoxLayout* layout = Boxes::column(list, 2);
    // One Tab stop, the arrows move between the modules.
    m_focusGroup = new FocusGroup(Qt::Vertical, this);
    const QList<QList<Module>>& groups = Module::groups();
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if (i > 0)
            layout->addWidget(groupDivider());
        for (const Module module : groups[i]) {
            auto* row = new SidebarRow(module);
            connect(row, &SidebarRow::clicked, this, [this, module] { m_state.setModule(module); });
            m_rows.append(row);
            m_focusGroup->add(row);
            row->installEventFilter(this);
            layout->addWidget(row);
        }
    }
    layout->addStretch(1);
    // A window too short for every row (1280 × 800 is) shows the thin bar, so that
    // the rows below the edge can be seen to be there and reached by mouse.
    m_moduleScroll = ScrollArea::over(list, ScrollArea::Bar::thin);
    m_moduleScroll->setReaderName(QStringLiteral("Modules"));
    return m_moduleScroll;
}

// Where the window is too short for every row, the list scrolls: the row the
// keyboard moves to is scrolled into view.
bool Sidebar::eventFilter(QObject* watched, QEvent* event)
{
    // The 4-point vertical margin keeps the focused row clear of the list's top and bottom edges.
    if (event->type() == QEvent::FocusIn)
        m_moduleScroll->ensureWidgetVisible(static_cast<QWidget*>(watched), 0, 4);
    // The event is never consumed, so the row still gets its focus event.
    return QWidget::eventFilter(watched, event);
}

QWidget* Sidebar::footer()
{
    auto* footer = new QWidget;
    QVBoxLayout* layout = Boxes::column(footer, 2, {12, 0, 12, 0});
    m_freed = TextLabel::oneLine({}, Symbols::textFont(15, QFont::DemiBold));
    layout->addWidget(TextLabel::oneLine(QStringLiteral("Cleaned so far"), Symbols::textFont(11), Theme::faintText()));
    layout->addWidget(m_freed);
    return footer;
}

void Sidebar::showSelection()
{
    // Every row is set from the state, so no highlight stays on a row that was selected earlier.
    for (SidebarRow* row : m_rows)
        row->setSelected(row->module() == m_state.module());
    if (SidebarRow* selected = row(m_state.module()))
        m_focusGroup->follow(selected);
}

void Sidebar::showAccess()
{
    m_notice->setVisible(!m_preferences.hasFDA());
}

void Sidebar::showFreed()
{
    m_freed->setText(formatBytes(m_removal.totalFreed()));
}

void Sidebar::paintEvent(QPaintEvent*)
{
    // Translucent black over whatever lies behind the sidebar, darkening it.
    QPainter(this).fillRect(rect(), Theme::black(0.32));
}

#include "moc_Sidebar.cpp"

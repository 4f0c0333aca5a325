#include "app/Sidebar.h"

#include "app/AppState.h"
#include "app/ShellParts.h"
#include "app/SidebarNotice.h"
#include "app/SidebarRow.h"
#include "platform/Symbols.h"
#include "removal/RemovalCenter.h"
#include "ui/HeroIcon.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "util/Text.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QWidget* groupDivider()
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->addWidget(ShellParts::divider(Qt::Horizontal, Theme::white(0.08)));
    return holder;
}

} // namespace

Sidebar::Sidebar(AppState& state, RemovalCenter& removal, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_removal(removal)
{
    setFixedWidth(fixedWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 0, 10, 16);
    column->setSpacing(2);
    column->addWidget(header());
    column->addWidget(moduleList(), 1);
    column->addSpacing(8);

    m_notice = new QWidget;
    auto* noticeLayout = new QVBoxLayout(m_notice);
    noticeLayout->setContentsMargins(0, 0, 0, 8);
    noticeLayout->addWidget(new SidebarNotice);
    column->addWidget(m_notice);
    column->addWidget(footer());

    connect(&m_state, &AppState::moduleChanged, this, &Sidebar::showSelection);
    connect(&m_state, &AppState::hasFDAChanged, this, &Sidebar::showAccess);
    connect(&m_removal, &RemovalCenter::totalFreedChanged, this, &Sidebar::showFreed);
    showSelection();
    showAccess();
    showFreed();
}

SidebarRow* Sidebar::row(Module module) const
{
    for (SidebarRow* row : m_rows)
        if (row->module() == module)
            return row;
    return nullptr;
}

QWidget* Sidebar::header()
{
    auto* header = new QWidget;
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(12, 46, 12, 18);
    layout->setSpacing(9);
    layout->addWidget(new HeroIcon(QStringLiteral("sparkles"), QColor(94, 234, 212), 28), 0, Qt::AlignVCenter);
    auto* name = new TextLabel(QStringLiteral("Brimstack"), Symbols::textFont(17, QFont::Bold));
    name->setLineLimit(1);
    layout->addWidget(name, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return header;
}

QWidget* Sidebar::moduleList()
{
    auto* list = new QWidget;
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const QList<QList<Module>>& groups = Module::groups();
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if (i > 0)
            layout->addWidget(groupDivider());
        for (const Module module : groups[i]) {
            auto* row = new SidebarRow(module);
            connect(row, &SidebarRow::clicked, this, [this, module] { m_state.setModule(module); });
            m_rows.append(row);
            layout->addWidget(row);
        }
    }
    layout->addStretch(1);
    return ShellParts::scrollArea(list, false);
}

QWidget* Sidebar::footer()
{
    auto* footer = new QWidget;
    auto* layout = new QVBoxLayout(footer);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(2);
    auto* caption = new TextLabel(QStringLiteral("Cleaned so far"), Symbols::textFont(11), Theme::faintText());
    caption->setLineLimit(1);
    m_freed = new TextLabel({}, Symbols::textFont(15, QFont::DemiBold));
    m_freed->setLineLimit(1);
    layout->addWidget(caption);
    layout->addWidget(m_freed);
    return footer;
}

void Sidebar::showSelection()
{
    for (SidebarRow* row : m_rows)
        row->setSelected(row->module() == m_state.module());
}

void Sidebar::showAccess()
{
    m_notice->setVisible(!m_state.hasFDA());
}

void Sidebar::showFreed()
{
    m_freed->setText(formatBytes(m_removal.totalFreed()));
}

void Sidebar::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Theme::black(0.32));
}

/*
 * Builds the Performance screen: a module header over a scroll area that holds three ring gauges,
 * a processor history sparkline, and the process list and maintenance cards side by side. The
 * SystemMonitor's change signals drive the show methods, which push its current readings into the
 * gauges and sparkline. The process listing runs only between the widget's show and hide events.
 * Each time the process list remakes or reorders its rows, the Tab chain is rebuilt so it runs
 * through the process list before the maintenance commands.
 */
#include "performance/PerformanceView.h"

#include "performance/MaintenanceCard.h"
#include "performance/Performance.h"
#include "performance/ProcessListCard.h"
#include "platform/desktop/Symbols.h"
#include "platform/machine/SystemMonitor.h"
#include "ui/charts/RingStat.h"
#include "ui/charts/Sparkline.h"
#include "ui/containers/Card.h"
#include "ui/containers/ScrollArea.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/TabOrder.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/ModuleHeader.h"
#include "util/MonitorText.h"
#include "util/Text.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor gaugeMemoryTint(192, 132, 252);
const QColor gaugeStorageTint(96, 165, 250);

RingStat* gauge(const QString& title, const QColor& tint)
{
    // All three gauges share the same ring geometry and fonts; only the title and tint differ.
    return new RingStat(title, tint,
                        {70, 9, 13, 16, 3, Symbols::textFont(12), Symbols::textFont(20, QFont::Bold),
                         Symbols::textFont(11)});
}

} // namespace

PerformanceView::PerformanceView(PerformanceModel& model, SystemMonitor& monitor, QWidget* parent)
    : QWidget(parent)
    , m_monitor(monitor)
    , m_model(model)
{
    QVBoxLayout* column = Boxes::column(this, 0);
    column->addWidget(new ModuleHeader(
        Module::performance, QStringLiteral("Performance"),
        QStringLiteral("Live system load, the apps using the most memory, and maintenance tasks.")));
    // makeContent sets m_processes and m_maintenance, so it must run before the rowsChanged
    // connection below dereferences m_processes. Stretch 1 gives the scroll area all the height
    // the header leaves.
    column->addWidget(ScrollArea::over(makeContent(), ScrollArea::Bar::thin), 1);

    // Each figure is shown again only when it changed: a sample moves the
    // processor's figures and history, seldom the rest.
    connect(&m_monitor, &SystemMonitor::cpuChanged, this, &PerformanceView::showCpu);
    connect(&m_monitor, &SystemMonitor::cpuHistoryChanged, this, &PerformanceView::showHistory);
    connect(&m_monitor, &SystemMonitor::memUsedChanged, this, &PerformanceView::showMemory);
    connect(&m_monitor, &SystemMonitor::diskFreeChanged, this, &PerformanceView::showStorage);
    // Both storage readings feed one handler, since the gauge shows the free and the total bytes
    // together.
    connect(&m_monitor, &SystemMonitor::diskTotalChanged, this, &PerformanceView::showStorage);
    connect(m_processes, &ProcessListCard::rowsChanged, this, &PerformanceView::orderTabStops);
    // The monitor's signals only report changes, so each figure is shown once here or the gauges
    // would stay empty until the first change.
    showCpu();
    showHistory();
    showMemory();
    showStorage();
}

// The process rows are made after the maintenance commands beside them, with
// each listing: Tab meets the list first all the same, the commands after it.
void PerformanceView::orderTabStops()
{
    // Every row's Quit button is included, hidden ones too, followed by each maintenance task's
    // run button in the order Performance::tasks() gives.
    QList<QWidget*> stops = m_processes->quitButtons();
    for (const MaintenanceTask& task : Performance::tasks())
        stops.append(m_maintenance->runButton(task.id));
    TabOrder::chain(stops);
}

QWidget* PerformanceView::makeContent()
{
    auto* content = new QWidget;
    // Content keeps 28 px of margin at each side and 20 px at the bottom, with 14 px between
    // sections.
    QVBoxLayout* column = Boxes::column(content, 14, {28, 0, 28, 20});
    column->addWidget(makeGauges());
    column->addWidget(makeHistory());

    const QColor tint = Module(Module::performance).tint();
    m_processes = new ProcessListCard(m_model);
    m_maintenance = new MaintenanceCard(m_model, tint);
    auto* lists = new QHBoxLayout;
    lists->setSpacing(14);
    // Equal stretch splits the row evenly between the two cards, and AlignTop keeps the shorter
    // card at its own height instead of matching the taller one.
    lists->addWidget(new Card(16, m_processes), 1, Qt::AlignTop);
    lists->addWidget(new Card(16, m_maintenance), 1, Qt::AlignTop);
    column->addLayout(lists);
    // The trailing stretch keeps the sections at the top when the scroll area is taller than they
    // are.
    column->addStretch(1);
    return content;
}

QWidget* PerformanceView::makeGauges()
{
    m_cpu = gauge(QStringLiteral("CPU"), Module(Module::performance).tint());
    m_memory = gauge(QStringLiteral("Memory"), gaugeMemoryTint);
    m_storage = gauge(QStringLiteral("Storage"), gaugeStorageTint);
    m_storage->readShareAsUsed();
    auto* row = new QWidget;
    QHBoxLayout* line = Boxes::row(row, 14);
    for (RingStat* stat : {m_cpu, m_memory, m_storage})
        line->addWidget(new Card(18, stat), 1);
    return row;
}

QWidget* PerformanceView::makeHistory()
{
    auto* box = new QWidget;
    QVBoxLayout* column = Boxes::column(box, 8);
    column->addWidget(TextLabel::oneLine(QStringLiteral("CPU, last 80 seconds"), Symbols::textFont(12, QFont::DemiBold),
                                         Theme::softText()));
    // The sparkline starts with no values; the constructor's showHistory call fills it.
    m_history = new Sparkline({}, Module(Module::performance).tint());
    m_history->setFixedHeight(60);
    column->addWidget(m_history);
    return new Card(16, box);
}

void PerformanceView::showCpu()
{
    // The same load value sets the ring's share and its percent text.
    m_cpu->setFigures(m_monitor.cpu(), MonitorText::percentText(m_monitor.cpu()), QStringLiteral("load"));
}

void PerformanceView::showHistory()
{
    m_history->setValues(m_monitor.cpuHistory());
}

void PerformanceView::showMemory()
{
    // The byte counts are cast to qint64 for formatBytes; the used bytes are the main figure and
    // the total goes underneath.
    m_memory->setFigures(MonitorText::memoryFraction(m_monitor.memUsed(), m_monitor.memTotal()),
                         formatBytes(qint64(m_monitor.memUsed())),
                         QStringLiteral("of ") + formatBytes(qint64(m_monitor.memTotal())));
}

void PerformanceView::showStorage()
{
    // Storage gives free space as its main figure, with the total underneath.
    m_storage->setFigures(m_monitor.diskFraction(), formatBytes(m_monitor.diskFree()),
                          QStringLiteral("free of ") + formatBytes(m_monitor.diskTotal()));
}

void PerformanceView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Listing starts on every show and stops on every hide (below), so processes are read only
    // while the screen is visible.
    m_model.startListing();
}

void PerformanceView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_model.stopListing();
}

#include "moc_PerformanceView.cpp"

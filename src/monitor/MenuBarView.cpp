/*
 * Builds the menu-bar popup as one padded column and keeps it matching a SystemMonitor. Each
 * monitor change signal calls one show method that copies the monitor's current figure into its
 * widget. All of these methods are also called once at the end, so the panel is filled before the
 * next sample. Storage listens to both free space and the used fraction, because its bar and its
 * text come from different figures. The widget paints its own rounded popup background.
 */
#include "monitor/MenuBarView.h"

#include "monitor/Meter.h"
#include "platform/desktop/Symbols.h"
#include "platform/machine/SystemMonitor.h"
#include "ui/charts/AccessibleGauge.h"
#include "ui/charts/Sparkline.h"
#include "ui/containers/Divider.h"
#include "ui/containers/PopupSurface.h"
#include "ui/controls/PushButton.h"
#include "ui/controls/QuitKey.h"
#include "ui/paint/AccessibleApplication.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "util/MonitorText.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The CPU tint is used for both the CPU meter and the history sparkline, which visually ties the
// history to that meter.
const QColor cpuTint(251, 191, 36);
const QColor memoryTint(192, 132, 252);
const QColor storageTint(96, 165, 250);
constexpr qreal panelCornerRadius = 10;

constexpr int padding = 14;
constexpr int panelSpacing = 12;
constexpr int sparklineHeight = 36;

} // namespace

MenuBarView::MenuBarView(SystemMonitor* monitor, QWidget* parent)
    : QWidget(parent)
    , m_monitor(monitor)
    , m_cpu(new Meter(QStringLiteral("CPU"), cpuTint))
    , m_memory(new Meter(QStringLiteral("Memory"), memoryTint))
    , m_storage(new Meter(QStringLiteral("Storage"), storageTint))
    , m_history(new Sparkline({}, cpuTint))
{
    // Loaded before headerRow and buttonRow create their labels and buttons with these fonts.
    Symbols::loadFonts();
    setFixedWidth(fixedWidth);
    AccessibleApplication::readAsWindow(this, QStringLiteral("Brimstack"));
    // The processor's text cuts its share toward zero, and the others read theirs
    // the same way; the storage bar is the share used beside the space free.
    using Rounding = AccessibleGauge::Rounding;
    AccessibleGauge::readAs(m_cpu, Rounding::cut);
    AccessibleGauge::readAs(m_memory, Rounding::cut);
    AccessibleGauge::readAs(m_storage, Rounding::cut, AccessibleGauge::Share::used);
    m_history->setFixedHeight(sparklineHeight);
    // Integer division: for example, 30 samples taken every 1500 ms would be read as "CPU, last 45
    // seconds".
    m_history->setAccessibleName(
        QStringLiteral("CPU, last %1 seconds").arg(SystemMonitor::historyLength * SystemMonitor::intervalMs / 1000));

    QVBoxLayout* column = Boxes::column(this, panelSpacing, {padding, padding, padding, padding});
    column->addWidget(headerRow());
    column->addWidget(m_cpu);
    column->addWidget(m_memory);
    column->addWidget(m_storage);
    column->addWidget(m_history);
    column->addWidget(new Divider(Qt::Horizontal, Theme::white(0.10)));
    column->addWidget(buttonRow());
    // The keyboard is on "Open Brimstack" as the panel opens, and a screen reader
    // says where it is.
    m_open->setFocus(Qt::PopupFocusReason);
    // The quit shortcut emits the same signal as the Quit button.
    connect(QuitKey::add(this), &QAction::triggered, this, &MenuBarView::quitRequested);

    connect(monitor, &SystemMonitor::uptimeChanged, this, &MenuBarView::showUptime);
    connect(monitor, &SystemMonitor::cpuChanged, this, &MenuBarView::showCpu);
    connect(monitor, &SystemMonitor::memUsedChanged, this, &MenuBarView::showMemory);
    connect(monitor, &SystemMonitor::diskFreeChanged, this, &MenuBarView::showStorage);
    connect(monitor, &SystemMonitor::diskFractionChanged, this, &MenuBarView::showStorage);
    connect(monitor, &SystemMonitor::cpuHistoryChanged, this, &MenuBarView::showHistory);
    // Fills every figure now, before the monitor reports its next change.
    showUptime();
    showCpu();
    showMemory();
    showStorage();
    showHistory();
}

QWidget* MenuBarView::headerRow()
{
    auto* row = new QWidget;
    QHBoxLayout* layout = Boxes::row(row, 0);
    layout->addWidget(new TextLabel(QStringLiteral("Brimstack"), Symbols::textFont(13, QFont::DemiBold)));
    layout->addStretch();
    m_uptime = new TextLabel({}, Symbols::textFont(10), Theme::softText());
    layout->addWidget(m_uptime);
    return row;
}

QWidget* MenuBarView::buttonRow()
{
    auto* row = new QWidget;
    QHBoxLayout* layout = Boxes::row(row, 0);
    m_open = new PushButton(QStringLiteral("Open Brimstack"));
    auto* quit = new PushButton(QStringLiteral("Quit"));
    connect(m_open, &PushButton::clicked, this, &MenuBarView::openRequested);
    connect(quit, &PushButton::clicked, this, &MenuBarView::quitRequested);
    layout->addWidget(m_open);
    layout->addStretch();
    layout->addWidget(quit);
    return row;
}

void MenuBarView::showUptime()
{
    m_uptime->setText(QStringLiteral("Up ") + MonitorText::uptimeText(m_monitor->uptime()));
}

void MenuBarView::showCpu()
{
    m_cpu->setValue(m_monitor->cpu());
    // The same CPU figure drives both the bar and its percent text.
    m_cpu->setText(MonitorText::percentText(m_monitor->cpu()));
}

void MenuBarView::showMemory()
{
    const quint64 used = m_monitor->memUsed();
    const quint64 total = m_monitor->memTotal();
    // Memory is shown as used over total, and both the fraction and the text are worked out from
    // the same pair.
    m_memory->setValue(MonitorText::memoryFraction(used, total));
    m_memory->setText(MonitorText::memoryText(used, total));
}

void MenuBarView::showStorage()
{
    m_storage->setValue(m_monitor->diskFraction());
    m_storage->setText(MonitorText::storageText(m_monitor->diskFree()));
}

void MenuBarView::showHistory()
{
    m_history->setValues(m_monitor->cpuHistory());
}

void MenuBarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The widget draws its own rounded fill, since it has no frame of its own.
    PopupSurface::paintBackground(painter, this, PopupSurface::fill(), panelCornerRadius);
}

#include "moc_MenuBarView.cpp"

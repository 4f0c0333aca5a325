/*
 * Builds the page shown before a Smart Scan: a hero icon, a greeting, three ring tiles with live
 * machine figures, and a Scan button whose click is re-emitted as scanClicked. makeTiles creates
 * the tiles while the column is being laid out. Only after that does the constructor connect the
 * monitor's signals and call showFigures, which writes into those tiles.
 */
#include "smartscan/SmartScanWelcome.h"

#include "platform/desktop/Symbols.h"
#include "platform/machine/SystemMonitor.h"
#include "ui/charts/RingStat.h"
#include "ui/containers/Card.h"
#include "ui/controls/ActionCircle.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/HeroIcon.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/Module.h"
#include "util/MonitorText.h"
#include "util/Text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Every tile is built with the same sizes and fonts; only the title and tint differ.
RingStat* tile(const QString& title, const QColor& tint)
{
    return new RingStat(title, tint,
                        {34, 5, 0, 12, 2, Symbols::textFont(11), Symbols::textFont(15, QFont::DemiBold), QFont()});
}

} // namespace

SmartScanWelcome::SmartScanWelcome(SystemMonitor& monitor, QWidget* parent)
    : QWidget(parent)
    , m_monitor(monitor)
    , m_scan(new ActionCircle(QStringLiteral("Scan"), std::nullopt, Module(Module::smartScan).tint(), false, 100))
{
    const Module module(Module::smartScan);
    auto* headline = TextLabel::oneLine(QStringLiteral("Welcome to Brimstack"), Symbols::textFont(36, QFont::Bold));
    headline->setAlignment(Qt::AlignCenter);
    auto* text = TextLabel::wrapped(QStringLiteral("One scan finds junk, oversized files and risky startup items. "
                                                   "Nothing is removed until you say so."),
                                    Symbols::textFont(14), Theme::softText());
    text->setAlignment(Qt::AlignCenter);
    text->setMaximumWidth(520);
    // Centred at most 520 points wide, wrapping within that width.
    auto* textRow = new QWidget;
    QHBoxLayout* centred = Boxes::row(textRow, 0);
    centred->addStretch(1);
    centred->addWidget(text, 100);
    centred->addStretch(1);
    connect(m_scan, &ActionCircle::clicked, this, &SmartScanWelcome::scanClicked);

    QVBoxLayout* column = Boxes::column(this, 22, {32, 0, 32, 0});
    column->addStretch(1);
    column->addWidget(new HeroIcon(QStringLiteral("sparkles"), module.tint(), 180), 0, Qt::AlignHCenter);
    column->addSpacing(12); // above the headline
    column->addWidget(headline, 0, Qt::AlignHCenter);
    column->addWidget(textRow);
    column->addSpacing(10);
    column->addWidget(makeTiles(), 0, Qt::AlignHCenter);
    column->addWidget(m_scan, 0, Qt::AlignHCenter);
    column->addSpacing(36);
    column->addStretch(1);

    // A change to any of these four readings redraws all three tiles.
    for (auto changed : {&SystemMonitor::cpuChanged, &SystemMonitor::memUsedChanged, &SystemMonitor::diskFreeChanged,
                         &SystemMonitor::diskTotalChanged})
        connect(&m_monitor, changed, this, &SmartScanWelcome::showFigures);
    showFigures();
}

// Must run before showFigures: the three tile pointers stay null until here.
QWidget* SmartScanWelcome::makeTiles()
{
    m_storage = tile(QStringLiteral("Free storage"), QColor(96, 165, 250));
    m_storage->readShareAsUsed();
    m_memory = tile(QStringLiteral("Memory used"), QColor(192, 132, 252));
    m_cpu = tile(QStringLiteral("CPU load"), QColor(251, 191, 36));
    auto* row = new QWidget;
    row->setMaximumWidth(640);
    // The row of tiles stays between 560 and 640 wide, whatever the page width.
    row->setMinimumWidth(560);
    QHBoxLayout* line = Boxes::row(row, 14);
    for (RingStat* stat : {m_storage, m_memory, m_cpu})
        line->addWidget(new Card(14, stat), 1);
    return row;
}

void SmartScanWelcome::showFigures()
{
    m_storage->setFigures(m_monitor.diskFraction(), formatBytes(m_monitor.diskFree()));
    // The memory ring takes the used share of total memory, while its label shows the used bytes.
    m_memory->setFigures(MonitorText::memoryFraction(m_monitor.memUsed(), m_monitor.memTotal()),
                         formatBytes(qint64(m_monitor.memUsed())));
    // The ring and its percentage text both come from the same cpu() reading.
    m_cpu->setFigures(m_monitor.cpu(), MonitorText::percentText(m_monitor.cpu()));
}

#include "moc_SmartScanWelcome.cpp"

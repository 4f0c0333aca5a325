/*
 * Shows the finished Smart Scan as four result cards and a bottom bar, and keeps them current. The
 * constructor builds the page and wires the rescan button and the bar's clean action to the shared
 * scan flow. It also connects showFigures to every signal that can change a figure. showFigures
 * rewrites every card and the bar from the models on each call, so any one of those signals
 * refreshes the whole page.
 */
#include "smartscan/SmartScanResults.h"

#include "cleanup/CleanupModel.h"
#include "largefiles/LargeFilesModel.h"
#include "platform/machine/SystemMonitor.h"
#include "smartscan/ResultCard.h"
#include "smartscan/SmartScan.h"
#include "startup/StartupModel.h"
#include "ui/containers/ScrollArea.h"
#include "ui/controls/GlassButton.h"
#include "ui/paint/Boxes.h"
#include "ui/stage/BottomBar.h"
#include "ui/stage/ModuleHeader.h"
#include "util/MonitorText.h"
#include "util/Preferences.h"
#include "util/Text.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

SmartScanResults::SmartScanResults(const SmartScanModels& models, SmartScan& flow, Navigate navigate, QWidget* parent)
    : QWidget(parent)
    , m_models(models)
    , m_flow(flow)
    , m_navigate(std::move(navigate))
    , m_bottom(new BottomBar(Module::smartScan, QStringLiteral("Review"), QString(), true))
    , m_rescan(new GlassButton(QStringLiteral("Rescan"), QStringLiteral("arrow.clockwise")))
{
    auto* header = new ModuleHeader(Module::smartScan, QStringLiteral("Scan complete"),
                                    QStringLiteral("Here is what Brimstack found. Clean removes the selected junk only."));
    header->addTrailing(m_rescan);
    connect(m_rescan, &GlassButton::clicked, &m_flow, &SmartScan::runScan);
    // The preference is read on each click, so a changed Trash setting applies to the next clean
    // without rebuilding the page.
    connect(m_bottom, &BottomBar::actionClicked, &m_flow, [this] { m_flow.clean(m_models.preferences.junkToTrash()); });

    QVBoxLayout* column = Boxes::column(this, 0);
    column->addWidget(header);
    column->addWidget(ScrollArea::over(makeGrid(), ScrollArea::Bar::thin), 1);
    column->addWidget(m_bottom);

    CleanupModel& cleanup = m_models.cleanup;
    connect(&cleanup, &CleanupModel::categoriesChanged, this, &SmartScanResults::showFigures);
    // The header follows the cleanup model's message; the next line sets it now because the signal
    // only reports later changes.
    connect(&cleanup, &CleanupModel::messageChanged, this, [header, &cleanup] { header->setMessage(cleanup.message()); });
    header->setMessage(cleanup.message());
    connect(&m_models.largeFiles, &LargeFilesModel::filesChanged, this, &SmartScanResults::showFigures);
    connect(&m_models.startup, &StartupModel::itemsChanged, this, &SmartScanResults::showFigures);
    connect(&m_flow, &SmartScan::phaseChanged, this, &SmartScanResults::showFigures);
    // Only these two monitor readings refresh the page; total memory is read in showFigures but
    // not watched.
    for (auto changed : {&SystemMonitor::memUsedChanged, &SystemMonitor::diskFreeChanged})
        connect(&m_models.monitor, changed, this, &SmartScanResults::showFigures);
    showFigures();
}

QWidget* SmartScanResults::makeGrid()
{
    // The order is fixed, because showFigures writes to cards by position: 0 junk, 1 large files,
    // 2 startup, 3 system.
    m_cards = {
        new ResultCard(Module::cleanup, QStringLiteral("Junk"), QColor(74, 222, 128)),
        new ResultCard(Module::largeFiles, QStringLiteral("Large files"), QColor(251, 146, 60)),
        new ResultCard(Module::startup, QStringLiteral("Startup items"), QColor(244, 114, 182)),
        new ResultCard(Module::performance, QStringLiteral("System"), QColor(251, 191, 36)),
    };
    auto* grid = new QWidget;
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(28, 0, 28, 20);
    cells->setSpacing(14);
    for (int i = 0; i < m_cards.size(); ++i) {
        ResultCard* card = m_cards[i];
        connect(card, &ResultCard::reviewClicked, this, [this, card] {
            // The Large & Old Files screen opens on the files this card counted.
            if (card->module() == Module::largeFiles)
                m_models.largeFiles.setMinSize(SmartScan::bigFileSize);
            m_navigate(card->module());
        });
        // Two columns filled row by row: card i goes to row i/2, column i%2, so cards 0 to 3 land
        // at (0,0), (0,1), (1,0), (1,1).
        cells->addWidget(card, i / 2, i % 2, Qt::AlignTop);
    }
    // Row 2 holds no card; stretching it keeps both card rows at the top when the page is taller
    // than they need.
    cells->setRowStretch(2, 1);
    return grid;
}

void SmartScanResults::showFigures()
{
    const CleanupModel& cleanup = m_models.cleanup;
    m_cards[0]->setFigures(formatBytes(cleanup.selectedTotal()),
                           QStringLiteral("selected of ") + formatBytes(cleanup.total()) + QStringLiteral(" found"));
    const QList<LargeFile> big = SmartScan::bigFiles(m_models.largeFiles.files());
    m_cards[1]->setFigures(QString::number(big.size()),
                           QStringLiteral("files over 500 MB · ") + formatBytes(SmartScan::sizeOf(big)));
    const int flagged = m_models.startup.flaggedCount();
    m_cards[2]->setFigures(QString::number(flagged), flagged > 0 ? QStringLiteral("items need your attention")
                                                                 : QStringLiteral("all startup items look fine"));
    const double memory = MonitorText::memoryFraction(m_models.monitor.memUsed(), m_models.monitor.memTotal());
    m_cards[3]->setFigures(MonitorText::percentText(memory) + QStringLiteral(" RAM"),
                           formatBytes(m_models.monitor.diskFree()) + QStringLiteral(" free storage"));

    m_bottom->setSubtitle(formatBytes(cleanup.selectedTotal()));
    // Clean stays off when no junk is selected or while a clean is running; the phaseChanged
    // connection reapplies this when cleaning starts and ends.
    m_bottom->setActionDisabled(cleanup.selectedTotal() == 0 || m_flow.phase() == SmartScan::Phase::cleaning);
}

#include "moc_SmartScanResults.cpp"

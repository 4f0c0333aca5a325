/*
 * Builds the scanning page: a ScanningView above three step rows, each with a spinner cell, a
 * check cell and a title. showSteps runs on each model's phase changes and on the large-file count
 * and path changes. It then rewrites each title, its colour, and which of the spinner or check is
 * shown. The ScanningView's detail line follows SmartScan::currentStep.
 */
#include "smartscan/SmartScanProgress.h"

#include "cleanup/CleanupModel.h"
#include "largefiles/LargeFilesModel.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "smartscan/SmartScan.h"
#include "startup/StartupModel.h"
#include "ui/charts/Spinner.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/Module.h"
#include "ui/stage/ScanningView.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

SmartScanProgress::SmartScanProgress(CleanupModel& cleanup, LargeFilesModel& large, StartupModel& startup,
                                     QWidget* parent)
    : QWidget(parent)
    , m_cleanup(cleanup)
    , m_large(large)
    , m_startup(startup)
    , m_scanning(new ScanningView(Module::smartScan, PlatformWords::scanningYourComputer(), {}))
{
    m_scanning->setFixedHeight(400);
    auto* steps = new QWidget;
    steps->setFixedWidth(340);
    QVBoxLayout* list = Boxes::column(steps, 12);
    // Exactly three rows, in the order junk, large files, startup; showSteps indexes its title and
    // running arrays in that same order.
    for (int i = 0; i < 3; ++i) {
        m_steps.append(makeStep());
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(m_steps.last().spinner);
        row->addWidget(m_steps.last().check);
        row->addWidget(m_steps.last().title, 1);
        list->addLayout(row);
    }

    QVBoxLayout* column = Boxes::column(this, 30);
    column->addStretch(1);
    column->addWidget(m_scanning);
    column->addWidget(steps, 0, Qt::AlignHCenter);
    column->addStretch(1);

    connect(&m_cleanup, &CleanupModel::phaseChanged, this, &SmartScanProgress::showSteps);
    // Large-file progress arrives on three signals, so the checked count and the current path
    // refresh while that scan runs.
    for (auto changed : {&LargeFilesModel::phaseChanged, &LargeFilesModel::scannedCountChanged,
                         &LargeFilesModel::currentPathChanged})
        connect(&m_large, changed, this, &SmartScanProgress::showSteps);
    connect(&m_startup, &StartupModel::phaseChanged, this, &SmartScanProgress::showSteps);
    // Shows the current state at once instead of waiting for the first signal.
    showSteps();
}

SmartScanProgress::Step SmartScanProgress::makeStep()
{
    auto* spinner = new QWidget;
    // Both cells share a fixed width of 18, so the titles stay aligned whichever of the two is
    // visible.
    spinner->setFixedWidth(18);
    Boxes::row(spinner, 0)->addWidget(new Spinner(12), 0, Qt::AlignCenter);
    auto* check = new QWidget;
    check->setFixedWidth(18);
    Boxes::row(check, 0)->addWidget(
        new SymbolImage(QStringLiteral("checkmark.circle.fill"), 13, Module(Module::smartScan).tint()), 0,
        Qt::AlignCenter);
    return {spinner, check, TextLabel::oneLine({}, Symbols::textFont(13))};
}

QStringList SmartScanProgress::stepTitles() const
{
    QStringList titles;
    for (const Step& step : m_steps)
        titles.append(step.title->text());
    return titles;
}

QList<bool> SmartScanProgress::stepsRunning() const
{
    QList<bool> running;
    for (const Step& step : m_steps)
        running.append(!step.spinner->isHidden());
    return running;
}

void SmartScanProgress::showSteps()
{
    m_scanning->setDetail(SmartScan::currentStep(m_cleanup.phase(), m_large.scanning(), m_large.currentPath()));
    const QString titles[] = {
        QStringLiteral("Looking for junk"),
        QStringLiteral("Finding large files (") + QLocale().toString(m_large.scannedCount()) + QStringLiteral(" checked)"),
        QStringLiteral("Checking startup items"),
    };
    const bool running[] = {m_cleanup.phase().kind == CleanupModel::Phase::scanning, m_large.scanning(),
                            m_startup.scanning()};
    for (int i = 0; i < 3; ++i) {
        m_steps[i].title->setText(titles[i]);
        // Rows whose scan is running are white and the others soft.
        m_steps[i].title->setColor(running[i] ? Theme::white() : Theme::softText());
        // Spinner and check are set opposite to each other, so exactly one of them shows in each
        // row.
        m_steps[i].spinner->setVisible(running[i]);
        m_steps[i].check->setVisible(!running[i]);
    }
}

#include "moc_SmartScanProgress.cpp"

/*
 * Hosts the developer module's screens and switches between them by the model's phase: intro,
 * scanning, measuring or results. The measuring stage is built here and shown through setStage,
 * while the other three come from setSteps. Independently of the phase, a pending command from the
 * model opens a command sheet. While a sheet is open, no second one is made; closing it clears the
 * pending command and, if the command ran, refreshes that tool.
 */
#include "devtools/DevToolsView.h"

#include "devtools/DevCommandSheet.h"
#include "devtools/DevToolsModel.h"
#include "devtools/DevToolsResults.h"
#include "ui/charts/FillBar.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/Theme.h"
#include "ui/stage/IntroView.h"
#include "ui/stage/ScanningView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QString measuredText(const DevPhase& phase)
{
    return QStringLiteral("%1 of %2 folders").arg(phase.done).arg(phase.count);
}

qreal measuredShare(const DevPhase& phase)
{
    // qMax avoids division by zero: 12 of 48 gives 0.25, and 0 of 0 gives 0.
    return qreal(phase.done) / qreal(qMax(phase.count, 1));
}

} // namespace

DevToolsView::DevToolsView(Pools& pools, DevToolsModel& model, DevCommandRun::Runner runner,
                           DevSimulatorCard::Copy copy, QWidget* parent)
    : StageHost(parent)
    , m_pools(pools)
    , m_model(model)
    , m_runner(std::move(runner))
    , m_copy(std::move(copy))
{
    // The scanning step's detail is read from the model's phase message each time the step asks
    // for it.
    setSteps({.intro = [this] { return makeIntro(); },
              .scanning = {Module::devtools, QStringLiteral("Finding developer clutter…"),
                           [this] { return m_model.phase().message; }},
              .results = [this] { return new DevToolsResults(m_model, m_copy); }});
    connect(&m_model, &DevToolsModel::phaseChanged, this, &DevToolsView::showModelPhase);
    connect(&m_model, &DevToolsModel::pendingCommandChanged, this, &DevToolsView::showSheet);
    // Shows the step for the phase the model is already in.
    showModelPhase();
}

void DevToolsView::showModelPhase()
{
    const DevPhase& phase = m_model.phase();
    switch (phase.kind) {
    case DevPhase::Kind::idle:
        showStep(Step::intro);
        break;
    case DevPhase::Kind::scanning:
        showStep(Step::scanning);
        break;
    case DevPhase::Kind::measuring:
        showMeasuring(phase);
        break;
    case DevPhase::Kind::results:
        showStep(Step::results);
        break;
    }
}

// Measuring is a step of this screen only: the scanning ring over a bar.
void DevToolsView::showMeasuring(const DevPhase& phase)
{
    // A new measuring stage is made only when there is none or another stage has replaced it;
    // otherwise only the detail text and the bar are updated.
    if (!m_measuring || stage() != m_measuring) {
        m_measuring = makeMeasuring();
        setStage(m_measuring);
    }
    // makeMeasuring adds one ScanningView and one FillBar, which these lookups find.
    m_measuring->findChild<ScanningView*>()->setDetail(measuredText(phase));
    m_measuring->findChild<FillBar*>()->setShare(measuredShare(phase));
}

QWidget* DevToolsView::makeIntro()
{
    auto* intro = new IntroView(
        Module::devtools, QStringLiteral("Reclaim"), QStringLiteral("space your dev tools hoard"),
        QStringLiteral("node_modules, virtualenvs, build folders, Xcode leftovers, package caches, Homebrew downloads "
                       "and Docker layers add up fast. Everything here can be rebuilt — and you see every item before "
                       "it's removed."),
        {QStringLiteral("Build folders of projects you haven't touched"),
         QStringLiteral("Xcode Derived Data, Device Support & simulators"),
         QStringLiteral("npm, pip, Gradle, Cargo & other caches"),
         QStringLiteral("Homebrew and Docker cleanup with a dry run first")},
        QStringLiteral("Scan"));
    connect(intro, &IntroView::actionClicked, &m_model, [this] { m_model.scan(); });
    return intro;
}

QWidget* DevToolsView::makeMeasuring()
{
    auto* face = new QWidget;
    QVBoxLayout* column = Boxes::column(face, 0, {0, 0, 0, 60});
    column->addWidget(new ScanningView(Module::devtools, QStringLiteral("Measuring sizes…"), {}), 1);
    auto* bar = new FillBar(Module(Module::devtools).tint(), Theme::white(0.12), 4);
    bar->setFixedWidth(320);
    column->addWidget(bar, 0, Qt::AlignHCenter);
    return face;
}

void DevToolsView::showSheet()
{
    const std::optional<DevCommand>& pending = m_model.pendingCommand();
    if (!pending) {
        // When the pending command is cleared, an open sheet is closed as rejected unless its
        // command is still running; a running sheet stays open.
        if (m_sheet && !m_sheet->commandRun().running())
            m_sheet->done(QDialog::Rejected);
        return;
    }
    // A command that becomes pending while a sheet is open gets no sheet of its own.
    if (m_sheet)
        return;
    m_sheet = new DevCommandSheet(m_pools, *pending, m_runner, this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The tool to refresh is copied into the lambda, since the pending command may have changed or
    // been cleared by the time the sheet closes.
    connect(m_sheet, &DevCommandSheet::closed, this, [this, refresh = pending->refresh](bool ran) {
        m_sheet = nullptr; // it goes away later; the next command gets a sheet of its own
        m_model.clearPendingCommand();
        if (ran)
            m_model.refresh(refresh);
    });
    // open() shows the sheet window-modal and returns at once; the result arrives through closed.
    m_sheet->open();
}

#include "moc_DevToolsView.cpp"

#include "performance/PerformanceModel.h"

#include "platform/files/UserIds.h"
#include "platform/processes/ProcessDisplay.h"
#include "platform/processes/ProcessList.h"
#include "platform/processes/ProcessSignal.h"
#include "platform/processes/SessionProcesses.h"
#include "performance/Performance.h"
#include "util/JobRunner.h"
#include "util/Pools.h"

#include <QCoreApplication>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <csignal>
#include <memory>

namespace {

// A plain command may not hang the screen's row for ever.
constexpr std::chrono::minutes plainCommandLimit{10};
// Rows listed before and dropped since that are still looked after, and processes
// remembered as ended.
constexpr qsizetype maxDropped = 20;
constexpr qsizetype maxEnded = 256;

QString runTask(const MaintenanceTask& task, const PerformanceModel::Services& services)
{
    if (task.admin)
        return Performance::resultText(services.runAdmin(task.command.line));
    return Performance::resultText(services.runTool({
        .program = task.command.tool,
        .arguments = task.command.arguments,
        .timeout = ToolRunner::Timeout::after(plainCommandLimit),
        .channels = ToolRunner::Channels::Merged,
    }));
}

// Runs `work` on `pool`, then `apply` with its result on `context`'s thread, and
// resolves once that is done; never within this call. Attached to a future that
// has already finished, a continuation runs at once, in the thread that attaches
// it: quick work would have its result applied before the call returns, as if the
// work had never been under way. So the continuation is attached before the work
// starts.
template<class Result, class Work, class Apply>
QFuture<void> runThenApply(QThreadPool& pool, QObject* context, Work work, Apply apply)
{
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<void> applied = promise->future().then(context, std::move(apply));
    pool.start([promise, work = std::move(work)] {
        promise->start();
        promise->addResult(work());
        promise->finish();
    });
    return applied;
}

} // namespace

struct PerformanceModel::Listing
{
    // The heaviest processes now, and which of those looked after have ended.
    struct Found
    {
        QList<ProcessRow> rows;
        QSet<ProcessRow::Key> ended;
    };

    Listing(PerformanceModel* model, QThreadPool& pool)
        : runner(model, pool,
                 {.started = [model](const int&) { ++model->m_listingsStarted; },
                  .progress = {},
                  .apply = [model](Found found) { model->setProcesses(std::move(found.rows), found.ended); }})
    {
    }

    JobRunner<int, Found> runner;
};

PerformanceModel::Services PerformanceModel::Services::system(Pools& pools)
{
    return {
        [listing = std::make_shared<ProcessList::UserListing>(UserIds::effective())] {
            return Performance::topProcesses(*listing);
        },
        Shell::runAdmin,
        ToolRunner::run,
        [&pools](const ProcessRow& row) {
            return ProcessSignal::quitIfSame(row.id, row.path, row.startTicks, ProcessSignal::quitWait,
                                             ProcessDisplay::of(row.id), pools.displays(), pools.stopping());
        },
        [](const ProcessRow& row) { return ProcessSignal::sendIfSame(row.id, row.path, row.startTicks, SIGTERM); },
        MaintenanceCommands::missingProgram,
        [](const ProcessRow& row) { return Performance::stillRuns(row); },
    };
}

PerformanceModel::PerformanceModel(Pools& pools, Services services, QObject* parent)
    : QObject(parent)
    , m_pools(pools)
    , m_services(std::move(services))
    , m_lister(std::make_unique<Listing>(this, pools.scans()))
{
    m_next.setSingleShot(true);
    m_next.setInterval(refreshMs);
    connect(&m_next, &QTimer::timeout, this, &PerformanceModel::listNow);
    checkPrograms();
}

PerformanceModel::~PerformanceModel() = default;

void PerformanceModel::startListing()
{
    if (m_listing)
        return;
    m_listing = true;
    listNow();
}

void PerformanceModel::stopListing()
{
    m_listing = false;
    m_next.stop();
    m_lister->runner.cancel();
}

void PerformanceModel::listNow()
{
    m_lister->runner.run(0, [list = m_services.listProcesses, runs = m_services.stillRuns,
                             before = m_processes + m_dropped](const int&, auto&) {
        Listing::Found found{list(), {}};
        QSet<ProcessRow::Key> listed;
        for (const ProcessRow& row : std::as_const(found.rows))
            listed.insert(row.key());
        for (const ProcessRow& row : before) {
            if (runs && !listed.contains(row.key()) && !runs(row))
                found.ended.insert(row.key());
        }
        return found;
    });
}

// The next listing starts 3 s after this one has been stored.
void PerformanceModel::setProcesses(QList<ProcessRow> rows, const QSet<ProcessRow::Key>& ended)
{
    QSet<ProcessRow::Key> listed;
    for (const ProcessRow& row : std::as_const(rows))
        listed.insert(row.key());
    QList<ProcessRow> dropped;
    for (const ProcessRow& row : m_processes + m_dropped) {
        if (!listed.contains(row.key()) && !ended.contains(row.key()) && dropped.size() < maxDropped)
            dropped.append(row);
    }
    m_dropped = std::move(dropped);
    if (m_ended.size() + ended.size() > maxEnded)
        m_ended.clear();
    m_ended += ended;
    m_processes = std::move(rows);
    // What was asked to end before this listing started and is listed still has
    // stayed: its Quit is on again. A listing that started earlier may have read a
    // process just before it ended, and tells nothing of it. (Only the listing
    // started last is ever applied.)
    const qsizetype ending = m_ending.size();
    m_ending.removeIf([this](decltype(m_ending)::iterator asked) { return asked.value() < m_listingsStarted; });
    emit processesChanged();
    if (m_ending.size() != ending)
        emit quittingChanged();
    if (m_listing)
        m_next.start();
}

void PerformanceModel::checkPrograms()
{
    m_programsChecked = QtConcurrent::run(&m_pools.scans(), [missing = m_services.missingProgram] {
                            QHash<QString, QString> found;
                            for (const MaintenanceTask& task : Performance::tasks()) {
                                if (QString why = missing(task.command); !why.isEmpty())
                                    found.insert(task.id, why);
                            }
                            return found;
                        }).then(this, [this](const QHash<QString, QString>& found) {
        m_missingPrograms = found;
        if (!found.isEmpty())
            emit availabilityChanged();
    });
}

QString PerformanceModel::unavailable(const MaintenanceTask& task) const
{
    if (!task.command.isAvailable())
        return task.command.unavailable;
    return m_missingPrograms.value(task.id);
}

QFuture<void> PerformanceModel::run(const MaintenanceTask& task)
{
    if (!unavailable(task).isEmpty())
        return QtFuture::makeReadyFuture();
    setRunning(task.id);
    return runThenApply<QString>(
        m_pools.scans(), this, [task, services = m_services] { return runTask(task, services); },
        [this, id = task.id](const QString& text) {
            m_status.insert(id, text);
            emit statusChanged();
            setRunning(std::nullopt);
        });
}

bool PerformanceModel::isOwn(const ProcessRow& row)
{
    if (row.id == QCoreApplication::applicationPid())
        return true;
    const QString program = QCoreApplication::applicationFilePath();
    return !program.isEmpty() && row.path == program;
}

bool PerformanceModel::canQuit(const ProcessRow& row)
{
    return row.id > 0 && !isOwn(row) && !SessionProcesses::contains(row.path);
}

bool PerformanceModel::isQuitting(const ProcessRow& row) const
{
    return m_pending.contains(row.key()) || m_ending.contains(row.key()) || m_unasked.contains(row.key());
}

// The request talks to the X server, which may be slow or grabbed, and waits
// seconds for the process to end: on the pool of such waits, so that neither the
// screen nor a preview or a removal ever waits behind it.
QFuture<void> PerformanceModel::quit(const ProcessRow& row)
{
    if (!canQuit(row))
        return QtFuture::makeReadyFuture();
    return sendQuit(row, [ask = m_services.quit, row] { return ask(row); });
}

// The question may have stood open for minutes, and the application opened a window
// meanwhile: it is asked again, and ended at once only if it still has none.
QFuture<void> PerformanceModel::endAnyway(const ProcessRow& row)
{
    if (!canQuit(row) || !m_unasked.remove(row.key()))
        return QtFuture::makeReadyFuture();
    return sendQuit(row, [ask = m_services.quit, end = m_services.terminate, row] {
        using ProcessSignal::QuitRequest;
        const QuitRequest asked = ask(row);
        if (!ProcessSignal::needsConfirmation(asked))
            return asked;
        return end(row) ? QuitRequest::terminated : QuitRequest::notSent;
    });
}

void PerformanceModel::keepRunning(const ProcessRow& row)
{
    if (m_unasked.remove(row.key()))
        emit quittingChanged();
}

QFuture<void> PerformanceModel::sendQuit(const ProcessRow& row, std::function<ProcessSignal::QuitRequest()> request)
{
    using ProcessSignal::QuitRequest;
    const ProcessRow::Key key = row.key();
    if (isQuitting(row))
        return QtFuture::makeReadyFuture();
    m_pending.insert(key);
    emit quittingChanged();
    return runThenApply<QuitRequest>(m_pools.quits(), this, std::move(request), [this, row, key](QuitRequest sent) {
        m_pending.remove(key);
        if (sent == QuitRequest::windowsClosed || sent == QuitRequest::terminated)
            m_ending.insert(key, m_listingsStarted);
        if (ProcessSignal::needsConfirmation(sent))
            m_unasked.insert(key);
        emit quittingChanged();
        if (ProcessSignal::needsConfirmation(sent))
            emit endConfirmationNeeded(row, sent);
    });
}

void PerformanceModel::setRunning(const std::optional<QString>& id)
{
    if (m_running == id)
        return;
    m_running = id;
    emit runningChanged();
}

#include "moc_PerformanceModel.cpp"

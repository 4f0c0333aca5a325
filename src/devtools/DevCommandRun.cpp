/*
 * Holds one clean-up command through its preview, a single background run and its result, and
 * turns that state into the texts the sheet shows. run() marks the object running and hands the
 * command to a job runner on the scans pool. The runner's apply callback stores the result, clears
 * the running flag and emits changed(). Once a result is stored, canRun() stays false, so each
 * object runs its command at most once.
 */
#include "devtools/DevCommandRun.h"

#include "util/Pools.h"

DevCommandRun::DevCommandRun(Pools& pools, DevCommand command, Runner runner, QObject* parent)
    : QObject(parent)
    , m_command(std::move(command))
    , m_runner(std::move(runner))
    , m_runs(this, pools.scans(), {.apply = [this](DevProc::Result result) {
                                       m_result = std::move(result);
                                       m_running = false;
                                       emit changed();
                                   }})
{
}

bool DevCommandRun::canRun() const
{
    // Any stored result, even one that reports a problem, blocks a second run, and an empty
    // program path leaves nothing to start.
    return !m_running && !m_result && !m_command.exe.isEmpty();
}

bool DevCommandRun::reportedProblem() const
{
    return m_result && m_result->problem();
}

QString DevCommandRun::listTitle() const
{
    if (!m_result)
        return QStringLiteral("WHAT WILL BE REMOVED");
    return reportedProblem() ? QStringLiteral("OUTPUT — the command reported a problem") : QStringLiteral("OUTPUT");
}

QString DevCommandRun::outputText() const
{
    if (!m_result)
        return {};
    QString text = m_result->output.isEmpty() ? QStringLiteral("(no output)") : m_result->output;
    // A time-out has its note in the output already; any other end is said here.
    if (m_result->ended && !m_result->timedOut)
        text += u'\n' + m_result->ended->failure(m_command.commandLine()) + u'.';
    return text;
}

QFuture<void> DevCommandRun::run()
{
    if (!canRun())
        return QtFuture::makeReadyFuture();
    m_running = true;
    emit changed();
    // The job captures copies of the runner and the command, so the background work reads no
    // member of this object; the int key and the second argument go unused.
    return m_runs.run(0, [runner = m_runner, command = m_command](const int&, auto&) {
        return runner(command.exe, command.args, command.timeout);
    });
}

#include "moc_DevCommandRun.cpp"

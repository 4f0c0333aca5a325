#pragma once

#include "platform/processes/AdminRunner.h"
#include "removal/OrdinaryPass.h"
#include "removal/PlanItem.h"
#include "removal/Protection.h"
#include "removal/RemovalTarget.h"
#include "support/RootShell.h"
#include "support/TestDir.h"
#include "support/Wait.h"
#include "util/Shell.h"

#include <QFileInfo>
#include <QFuture>
#include <QMutex>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The future was resumed with exactly one answer (a dropped promise leaves none).
template<class T>
bool answeredOnce(const QFuture<T>& future)
{
    return future.isFinished() && !future.isCanceled() && future.resultCount() == 1;
}

inline bool existsOnDisk(const QString& path)
{
    return TestDir::exists(path);
}

inline PlanItem planItem(const QString& path, qint64 size = 1, bool needsAdmin = false)
{
    PlanItem item;
    item.url = QUrl::fromLocalFile(path);
    item.size = size;
    item.reason = QStringLiteral("test");
    item.needsAdmin = needsAdmin;
    return item;
}

// Runs the script under /bin/sh with no Qt in between (for a forked child, where
// starting a QProcess is not safe), `input` on its standard input (this process's
// own, replaced), standard error left alone; as Shell::runAdminReading would answer
// when already root.
inline Shell::AdminResult runScriptDirectly(const QString& script, const QByteArray& input)
{
    const int inputFd = ::memfd_create("script-input", 0);
    if (inputFd < 0 || ::write(inputFd, input.constData(), size_t(input.size())) != input.size()
        || ::lseek(inputFd, 0, SEEK_SET) != 0 || ::dup2(inputFd, STDIN_FILENO) < 0)
        return {};
    ::close(inputFd);
    FILE* shell =
        ::popen(QFile::encodeName(QStringLiteral("/bin/sh -c ") + Shell::quote(script)).constData(), "r");
    if (!shell)
        return {};
    QByteArray output;
    char buffer[4096];
    while (const size_t got = std::fread(buffer, 1, sizeof buffer, shell))
        output.append(buffer, qsizetype(got));
    const int status = ::pclose(shell);
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return {ok, ok ? QString::fromUtf8(output) : QStringLiteral("The command failed."), false,
            QString::fromUtf8(output)};
}

// Stands in for the administrator runner: runs each script under /bin/sh (these
// tests run as root, so it really acts on the temporary tree), or answers as a
// dismissed prompt, or with fixed output. Records every script it gets, and runs
// the hook given to beforeRun() first (on the runner's thread), as if the user
// did something while the password prompt was up.
class FakeAdmin
{
public:
    enum class Mode { RunScript, DismissPrompt, Reply };

    FakeAdmin()
    {
        AdminRunner::setRunner([this](const QString& script, const QByteArray& input) { return answer(script, input); });
    }
    ~FakeAdmin() { AdminRunner::setRunner({}); }
    FakeAdmin(const FakeAdmin&) = delete;
    FakeAdmin& operator=(const FakeAdmin&) = delete;

    void dismissPrompt() { setMode(Mode::DismissPrompt); }
    void reply(const QString& stdOut, int status = 0, const QString& stdErr = {})
    {
        QMutexLocker locker(&m_lock);
        m_mode = Mode::Reply;
        m_reply = {status, stdOut, stdErr, true};
    }

    void beforeRun(std::function<void()> hook)
    {
        QMutexLocker locker(&m_lock);
        m_hook = std::move(hook);
    }

    QStringList scripts() const
    {
        QMutexLocker locker(&m_lock);
        return m_scripts;
    }

    // What each script got on its standard input.
    QList<QByteArray> inputs() const
    {
        QMutexLocker locker(&m_lock);
        return m_inputs;
    }

private:
    void setMode(Mode mode)
    {
        QMutexLocker locker(&m_lock);
        m_mode = mode;
    }

    AdminRunner::Result answer(const QString& script, const QByteArray& input)
    {
        QMutexLocker locker(&m_lock);
        m_scripts.append(script);
        m_inputs.append(input);
        const std::function<void()> hook = m_hook;
        locker.unlock();
        if (hook)
            hook();
        locker.relock();
        if (m_mode == Mode::DismissPrompt)
            return {126, {}, QStringLiteral("Error executing command as another user: Request dismissed"), true};
        if (m_mode == Mode::Reply)
            return m_reply;
        locker.unlock();
        return runInRootShell(script, input);
    }

    mutable QMutex m_lock;
    Mode m_mode = Mode::RunScript;
    AdminRunner::Result m_reply;
    QStringList m_scripts;
    QList<QByteArray> m_inputs;
    std::function<void()> m_hook;
};

// An ordinary-pass remover that refuses the items at the given real paths with
// `error` (as root nothing is refused for real) and removes everything else as usual.
inline OrdinaryPass::Remover refusingRemover(QSet<QString> refused, int error = EACCES)
{
    return [refused, error](const RemovalTarget& target, bool toTrash, const Trash::Reserved& reserved) {
        if (refused.contains(target.path()))
            return Trash::Result{{}, error};
        return OrdinaryPass::removeItem(target, toTrash, reserved);
    };
}

// Protects `path` (and all inside it) as the application's own bundle until destroyed.
class ProtectedAsOwnBundle
{
public:
    explicit ProtectedAsOwnBundle(const QString& path) { Protection::setOwnBundlePathForTesting(path); }
    ~ProtectedAsOwnBundle() { Protection::setOwnBundlePathForTesting(QString()); }
    ProtectedAsOwnBundle(const ProtectedAsOwnBundle&) = delete;
    ProtectedAsOwnBundle& operator=(const ProtectedAsOwnBundle&) = delete;
};

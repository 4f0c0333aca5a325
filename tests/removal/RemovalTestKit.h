#pragma once

#include "platform/AdminRunner.h"
#include "removal/OrdinaryPass.h"
#include "removal/PlanItem.h"
#include "support/TestDir.h"

#include <QFileInfo>
#include <QFuture>
#include <QMutex>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

// Spins the event loop until the future is done.
template<class T>
bool waitFor(const QFuture<T>& future, int timeoutMs = 10000)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs);
}

// The future was resumed with exactly one answer (a dropped promise leaves none).
template<class T>
bool answeredOnce(const QFuture<T>& future)
{
    return future.isFinished() && !future.isCanceled() && future.resultCount() == 1;
}

inline bool existsOnDisk(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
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

// Stands in for the administrator runner: runs each script under /bin/sh (these
// tests run as root, so it really acts on the temporary tree), or answers as a
// dismissed prompt, or with fixed output. Records every script it gets.
class FakeAdmin
{
public:
    enum class Mode { RunScript, DismissPrompt, Reply };

    FakeAdmin()
    {
        AdminRunner::setRunner([this](const QString& script) { return answer(script); });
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

    QStringList scripts() const
    {
        QMutexLocker locker(&m_lock);
        return m_scripts;
    }

private:
    void setMode(Mode mode)
    {
        QMutexLocker locker(&m_lock);
        m_mode = mode;
    }

    AdminRunner::Result answer(const QString& script)
    {
        QMutexLocker locker(&m_lock);
        m_scripts.append(script);
        if (m_mode == Mode::DismissPrompt)
            return {126, {}, QStringLiteral("Error executing command as another user: Request dismissed"), true};
        if (m_mode == Mode::Reply)
            return m_reply;
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
        shell.waitForFinished(-1);
        return {shell.exitCode(), QString::fromUtf8(shell.readAllStandardOutput()),
                QString::fromUtf8(shell.readAllStandardError()), true};
    }

    mutable QMutex m_lock;
    Mode m_mode = Mode::RunScript;
    AdminRunner::Result m_reply;
    QStringList m_scripts;
};

// The ordinary pass's remover, refusing the given paths for lack of permission
// (as root nothing is refused for real) and removing everything else as usual.
class RefusingRemover
{
public:
    explicit RefusingRemover(QSet<QString> refused, int error = EACCES)
    {
        OrdinaryPass::setRemoverForTesting([refused, error](const QString& path, bool toTrash) {
            if (refused.contains(path))
                return Trash::Result{{}, error};
            return OrdinaryPass::removeItem(path, toTrash);
        });
    }
    ~RefusingRemover() { OrdinaryPass::setRemoverForTesting({}); }
    RefusingRemover(const RefusingRemover&) = delete;
    RefusingRemover& operator=(const RefusingRemover&) = delete;
};

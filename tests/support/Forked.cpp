/*
 * Runs checks in a forked child and reports the child's exit status, with wrappers around
 * runForked that measure peak memory growth, drop to the unprivileged id first, or enter a private
 * mount namespace first. Each wrapper signals its own failure with a reserved status: 255 for a
 * failed drop, which becomes -1, and 254 for a false memory check or a missing mount namespace.
 */
#include "Forked.h"

#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kCouldNotDrop = 255;

bool dropRootRights()
{
    if (::geteuid() != 0)
        return true;
    // Supplementary groups and the gid are dropped before the uid, because once the uid is no
    // longer root the process may no longer change its groups.
    return ::setgroups(0, nullptr) == 0 && ::setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0
           && ::setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0;
}

// The most this process has held, in megabytes.
long peakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so a value of 204800 gives 200 megabytes.
    return usage.ru_maxrss / 1024;
}

bool writeProcFile(const char* path, const QByteArray& text)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A mount namespace of its own; without root, inside a user namespace that maps the
// caller to itself.
bool enterOwnMounts()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0)
        return ::unshare(CLONE_NEWNS) == 0;
    // In a new user namespace, setgroups has to be denied before gid_map may be written; each map
    // line "id id 1" maps exactly one id onto itself.
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && writeProcFile("/proc/self/setgroups", "deny")
           && writeProcFile("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1")
           && writeProcFile("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1");
}

} // namespace

int runForked(const std::function<int()>& check)
{
    std::fflush(nullptr); // nothing buffered is written twice
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const int result = check();
        std::fflush(nullptr);
        ::_exit(result);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

int peakGrowthForked(const std::function<bool()>& check)
{
    return runForked([&] {
        const long before = peakMegabytes();
        // Growth is capped at 253, so that a large growth can never be read as the 254 of a failed
        // check.
        return check() ? int(std::min(peakMegabytes() - before, 253L)) : 254;
    });
}

int runUnprivileged(const std::function<int()>& check)
{
    const int result = runForked([&] { return dropRootRights() ? check() : kCouldNotDrop; });
    return result == kCouldNotDrop ? -1 : result;
}

void handToUnprivileged(const QString& path)
{
    if (::geteuid() != 0)
        return;
    const auto give = [](const QString& entry) {
        ::lchown(QFile::encodeName(entry).constData(), kUnprivilegedId, kUnprivilegedId);
    };
    give(path);
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        give(it.next());
}

int runInOwnMounts(const std::function<int()>& check)
{
    return runForked([&] {
        if (!enterOwnMounts() || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return kNoMountNamespace;
        return check();
    });
}

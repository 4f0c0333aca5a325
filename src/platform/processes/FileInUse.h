#pragma once

#include "platform/files/Paths.h"
#include "platform/processes/FileLease.h"
#include "platform/processes/OpenFiles.h"

#include <QByteArray>
#include <QString>

#include <mutex>
#include <optional>
#include <stop_token>

// Whether a file, or any file inside a folder, is open in some process now: asked of
// the kernel with a lease file by file, and of the process list (read once, when a
// lease is first refused) where the kernel cannot tell. Never "closed" on a guess: a
// file neither can judge, a folder too large or partly unreadable, or a search cut
// short is `unknown`.
//
// One object serves a whole scan or removal; it may be asked from one thread at a
// time, any thread.
//
// Usage:
//
//     FileInUse inUse;
//     if (inUse.of(path, stop) != FileInUse::Verdict::closed)
//         return;                       // open, or it cannot be told
class FileInUse
{
public:
    enum class Verdict { closed, open, unknown };

    // Entries of one folder, its subfolders counted too, judged before the folder is
    // `unknown`: a logs folder holds tens, a busy one thousands.
    static constexpr qsizetype maxEntries = 20000;

    // `lease` asks the kernel (a test stands in a file system without leases); `uid`
    // and `procRoot` are those of OpenFiles::read.
    explicit FileInUse(FileLease::Asker lease = FileLease::ask, uint uid = defaultUser(),
                       QString procRoot = Paths::underSysroot(QStringLiteral("/proc")));

    // The file or folder at `path`; a link is judged by what it leads to.
    Verdict of(const QString& path, std::stop_token stop = {});

private:
    static uint defaultUser();
    Verdict ofFolder(const QString& path, std::stop_token stop);
    Verdict ofFile(const QByteArray& nativePath);
    // The process list's answer for the file at `nativePath` (the system's bytes).
    Verdict fromProcesses(const QByteArray& nativePath);

    FileLease::Asker m_lease;
    uint m_uid;
    QString m_procRoot;
    std::once_flag m_readOnce;
    std::optional<OpenFiles> m_processes;
};

#include "platform/processes/FileInUse.h"

#include "platform/files/DirWalk.h"
#include "platform/files/RealPath.h"
#include "platform/files/UserIds.h"

#include <QFile>

#include <sys/stat.h>

FileInUse::FileInUse(FileLease::Asker lease, uint uid, QString procRoot)
    : m_lease(lease)
    , m_uid(uid)
    , m_procRoot(std::move(procRoot))
{
}

uint FileInUse::defaultUser()
{
    return UserIds::real();
}

FileInUse::Verdict FileInUse::of(const QString& path, std::stop_token stop)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status;
    if (::lstat(native.constData(), &status) != 0)
        return Verdict::unknown;
    if (S_ISDIR(status.st_mode))
        return ofFolder(path, stop);
    if (S_ISREG(status.st_mode))
        return ofFile(native);
    return fromProcesses(native);
}

FileInUse::Verdict FileInUse::ofFile(const QByteArray& nativePath)
{
    switch (m_lease(nativePath)) {
    case FileLease::Answer::closed:
        return Verdict::closed;
    case FileLease::Answer::open:
        return Verdict::open;
    case FileLease::Answer::refused:
        break;
    }
    return fromProcesses(nativePath);
}

// Every file below the folder, links not followed: a link is removed, not what it
// leads to. The walk ends at the first file not known to be closed, or once it has
// passed more entries, folders included, than the bound.
FileInUse::Verdict FileInUse::ofFolder(const QString& path, std::stop_token stop)
{
    std::stop_source found;
    const std::stop_callback forward(stop, [&found] { found.request_stop(); });
    Verdict verdict = Verdict::closed;
    qsizetype entries = 0;
    DirWalk::Options options;
    options.threads = 1;
    options.stop = found.get_token();
    options.faithfulNamesOnly = false; // a file the walk passed over could be open
    const DirWalk::Summary walked = DirWalk::walk(path, [&](const DirWalk::Entry& entry) {
        if (entry.depth == 0)
            return DirWalk::Visit::enter;
        const bool tooMany = ++entries > maxEntries;
        if (!tooMany && entry.isFolder())
            return DirWalk::Visit::enter;
        if (!tooMany && entry.isLink())
            return DirWalk::Visit::skip;
        const Verdict one = tooMany          ? Verdict::unknown
                            : entry.isFile() ? ofFile(entry.nativePath())
                                             : fromProcesses(entry.nativePath());
        if (one != Verdict::closed) {
            verdict = one;
            found.request_stop();
        }
        return DirWalk::Visit::skip;
    }, options);
    if (verdict != Verdict::closed)
        return verdict;
    return walked.unreadable > 0 || walked.stopped || stop.stop_requested() ? Verdict::unknown : Verdict::closed;
}

FileInUse::Verdict FileInUse::fromProcesses(const QByteArray& nativePath)
{
    std::call_once(m_readOnce, [this] { m_processes = OpenFiles::read(m_uid, m_procRoot); });
    // The process list names files as text: a name that is no text names none of them.
    const QString path = QFile::decodeName(nativePath);
    if (QFile::encodeName(path) != nativePath)
        return Verdict::unknown;
    const std::optional<QString> real = RealPath::of(path);
    if (!m_processes || !real)
        return Verdict::unknown;
    return m_processes->holds(*real) ? Verdict::open : Verdict::closed;
}

/*
 * Loads a separate module that reads type-1 AppImages, once per process and only on first use. It
 * tries a file beside the running program and then the build folder. Each candidate must pass the
 * ownership and permission checks, and it is loaded through the same descriptor that was checked.
 * Two C functions are then resolved. Any failure is kept as one error line that every later open
 * returns. A Reader wraps the module's list and read functions into the same Payload pair used for
 * other images, with the entry count and size bounds applied on every call.
 */
#include "platform/AppImageType1.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <memory>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AppImageType1 {

namespace {

constexpr int maxPayloadEntries = 20000;
constexpr char moduleName[] = "libbrimstack_appimage_type1.so";

using ListFunction = int (*)(const char*, int, void (*)(void*, const char*, int), void*);
using ReadFunction = long long (*)(const char*, const char*, int, char*, long long);

struct Module
{
    ListFunction list = nullptr;
    ReadFunction read = nullptr;
    QString error;
};

// Beside the running program, else in the build folder it was built in (test and
// benchmark programs live in folders below it).
QStringList moduleCandidates()
{
    // The running program's real path, through the /proc link; when it cannot be resolved, only
    // the build folder is tried.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    QStringList candidates;
    if (!program.isEmpty())
        candidates.append(QFileInfo(program).absolutePath() + u'/' + QLatin1String(moduleName));
    candidates.append(QStringLiteral(BRIMSTACK_MODULE_DIR "/") + QLatin1String(moduleName));
    return candidates;
}

bool isTrusted(const struct stat& status)
{
    // The owner must be this user or root, and neither group nor others may write.
    return (status.st_uid == ::geteuid() || status.st_uid == 0) && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

Module load()
{
    Module module;
    void* handle = nullptr;
    // Stays "not found" unless a candidate passes the checks but then fails to load, in which case
    // the loader's message replaces it.
    QString why = QLatin1String(moduleName) + QStringLiteral(" not found");
    for (const QString& candidate : moduleCandidates()) {
        const int fd = openTrustedModule(candidate);
        if (fd < 0)
            continue;
        // Loaded through the descriptor that was checked, and kept loaded for the
        // life of the process, like a linked library.
        const QByteArray byDescriptor = "/proc/self/fd/" + QByteArray::number(fd);
        // Loading through /proc/self/fd uses the inode that was checked, even if the path is
        // swapped afterwards.
        handle = dlopen(byDescriptor.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            why = QString::fromLocal8Bit(dlerror());
        ::close(fd);
        if (handle)
            break;
    }
    if (!handle) {
        module.error = QStringLiteral("Type 1 AppImages cannot be read: %1").arg(why);
        return module;
    }
    module.list = reinterpret_cast<ListFunction>(dlsym(handle, "brimstack_type1_list"));
    module.read = reinterpret_cast<ReadFunction>(dlsym(handle, "brimstack_type1_read"));
    // Both functions are required; with either one missing the module counts as failed, though its
    // handle stays loaded.
    if (!module.list || !module.read)
        module.error = QStringLiteral("Type 1 AppImages cannot be read: %1 is incomplete").arg(QLatin1String(moduleName));
    return module;
}

} // namespace

int openTrustedModule(const QString& path)
{
    // O_NOFOLLOW refuses a link as the last path element, and O_NONBLOCK keeps the open of a FIFO
    // from blocking.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat file;
    struct stat folder;
    const QByteArray folderName = QFile::encodeName(QFileInfo(path).absolutePath());
    // The file is checked through its descriptor; the folder is checked by path, and its owner and
    // write bits are held to the same rule.
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) || !isTrusted(file)
        || ::stat(folderName.constData(), &folder) != 0 || !isTrusted(folder)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

namespace {

const Module& module()
{
    static std::once_flag once;
    static Module loaded;
    // Loading runs once, even when several threads call this together. A failure is warned about
    // once and then returned from every call.
    std::call_once(once, [] {
        loaded = load();
        if (!loaded.error.isEmpty())
            qWarning("%s", qPrintable(loaded.error));
    });
    return loaded;
}

enum class Kind { regular, other };

class Reader
{
public:
    Reader(const Module& module, const QString& path)
        : m_module(module)
        , m_path(QFile::encodeName(path))
    {
    }

    std::optional<QStringList> rootNames() const
    {
        const std::optional<QHash<QString, Kind>> entries = list();
        if (!entries)
            return std::nullopt;
        QStringList names;
        for (auto entry = entries->begin(); entry != entries->end(); ++entry) {
            if (!entry.key().isEmpty() && !entry.key().contains(u'/'))
                names.append(entry.key());
        }
        names.sort();
        return names;
    }

    std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes) const
    {
        const std::optional<QHash<QString, Kind>> entries = list();
        // Only an entry the module reported as regular is read; anything else, or an unlisted
        // name, gives nothing.
        if (!entries || entries->value(path, Kind::other) != Kind::regular)
            return std::nullopt;
        // One byte more than allowed tells a file that is too large.
        QByteArray buffer(maxBytes + 1, Qt::Uninitialized);
        const long long got =
            m_module.read(m_path.constData(), path.toUtf8().constData(), maxPayloadEntries, buffer.data(), buffer.size());
        // A negative count is the module's failure. A count above maxBytes means the extra byte
        // was filled, i.e. the file is too large.
        if (got < 0 || got > maxBytes)
            return std::nullopt;
        buffer.truncate(qsizetype(got));
        return buffer;
    }

private:
    std::optional<QHash<QString, Kind>> list() const
    {
        QHash<QString, Kind> entries;
        // A lambda without captures converts to the plain function pointer the C interface
        // expects; the hash travels through the context pointer.
        const auto add = [](void* context, const char* name, int regular) {
            static_cast<QHash<QString, Kind>*>(context)->insert(QString::fromUtf8(name),
                                                                regular ? Kind::regular : Kind::other);
        };
        // Any nonzero status from the module, including a cap overrun, makes the whole listing
        // fail.
        if (m_module.list(m_path.constData(), maxPayloadEntries, add, &entries) != 0)
            return std::nullopt;
        return entries;
    }

    const Module& m_module;
    QByteArray m_path;
};

} // namespace

Opened open(const QString& path)
{
    const Module& loaded = module();
    // Once loading has failed, every open returns that same error without trying again.
    if (!loaded.error.isEmpty())
        return {std::nullopt, loaded.error};
    auto reader = std::make_shared<Reader>(loaded, path);
    return {AppImageFile::Payload{
                [reader] { return reader->rootNames(); },
                [reader](const QString& file, qint64 maxBytes) { return reader->readFile(file, maxBytes); }},
            {}};
}

} // namespace AppImageType1

#include "platform/libraries/TrustedModule.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TrustedModule {

namespace {

QStringList candidates(const QString& fileName)
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    QStringList paths;
    if (!program.isEmpty())
        paths.append(QFileInfo(program).absolutePath() + u'/' + fileName);
    paths.append(QStringLiteral(BRIMSTACK_MODULE_DIR "/") + fileName);
    return paths;
}

bool isTrusted(const struct stat& status)
{
    return (status.st_uid == ::geteuid() || status.st_uid == 0) && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

int openTrusted(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat file;
    struct stat folder;
    const QByteArray folderName = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) || !isTrusted(file)
        || ::stat(folderName.constData(), &folder) != 0 || !isTrusted(folder)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

Loaded load(const QString& fileName)
{
    QString why = fileName + QStringLiteral(" not found");
    for (const QString& candidate : candidates(fileName)) {
        const int fd = openTrusted(candidate);
        if (fd < 0) {
            if (QFileInfo::exists(candidate))
                why = candidate + QStringLiteral(" could have been changed by another user, and is not loaded");
            continue;
        }
        // Loaded through the descriptor that was checked, and kept loaded for the
        // life of the process, like a linked library. The descriptor stays open too:
        // the loader knows the module by this name, and would hand the same module
        // back for another one opened later under a reused number.
        const QByteArray byDescriptor = "/proc/self/fd/" + QByteArray::number(fd);
        void* handle = dlopen(byDescriptor.constData(), RTLD_NOW | RTLD_LOCAL);
        if (handle)
            return {handle, {}};
        why = QString::fromLocal8Bit(dlerror());
        ::close(fd);
    }
    return {nullptr, why};
}

} // namespace TrustedModule

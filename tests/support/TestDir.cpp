/*
 * Wraps a QTemporaryDir with helpers that create files, folders and links by relative path and
 * query entries by raw bytes without following links. It can also stand in as HOME, pointing
 * QSettings' user scope at its .config. On destruction it deletes its tree by bytes and, if it
 * became home, restores the saved HOME and settings path.
 */
#include "TestDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Errors are ignored; returning 0 keeps the walk going.
int removeEntry(const char* path, const struct stat*, int, FTW*)
{
    ::remove(path);
    return 0;
}

} // namespace

TestDir::TestDir() = default;

// Tests make names that are no text on purpose, and QTemporaryDir cannot remove
// those (it says so, and the folder stays behind): the tree goes by its bytes
// first, links not followed.
TestDir::~TestDir()
{
    if (m_dir.isValid())
        ::nftw(QFile::encodeName(m_dir.path()).constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    // HOME and the settings path are restored only when becomeHome ran.
    if (!m_isHome)
        return;
    qputenv("HOME", m_savedHome);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromUtf8(m_savedHome) + QStringLiteral("/.config"));
}

QString TestDir::path(const QString& relative) const
{
    // An empty relative path yields the folder itself.
    return relative.isEmpty() ? path() : m_dir.filePath(relative);
}

QString TestDir::createFile(const QString& relative, qint64 bytes)
{
    return createFile(relative, QByteArray(bytes, 'x'));
}

QString TestDir::createFile(const QString& relative, const QByteArray& content)
{
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    // A file that cannot be opened is left unwritten, yet its path is still returned.
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return full;
}

QString TestDir::createDir(const QString& relative)
{
    const QString full = path(relative);
    QDir().mkpath(full);
    return full;
}

QString TestDir::createSymlink(const QString& target, const QString& relative)
{
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    // Fails, returning an empty string, when the link path already exists.
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(full).constData()) != 0)
        return {};
    return full;
}

void TestDir::setModified(const QString& relative, const QDateTime& when)
{
    // Files and folders alike (a folder cannot be opened for writing).
    const qint64 ms = when.toMSecsSinceEpoch();
    // Access time left as is (UTIME_OMIT). Example: 1500 ms gives 1 s and 500,000,000 ns.
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1'000'000}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path(relative)).constData(), times, 0);
}

bool TestDir::exists(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool TestDir::isLink(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

qint64 TestDir::blocksOf(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // st_blocks counts 512-byte units, whatever the file system's block size.
    return qint64(st.st_blocks) * 512;
}

QByteArray TestDir::readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestDir::becomeHome()
{
    // HOME is saved only on the first call, so calling twice still restores the value from before
    // the first.
    if (!m_isHome)
        m_savedHome = qgetenv("HOME");
    m_isHome = true;
    qputenv("HOME", path().toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path(QStringLiteral(".config")));
}

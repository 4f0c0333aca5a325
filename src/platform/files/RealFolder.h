#pragma once

#include <QByteArray>
#include <QString>

// A folder opened by its real path (absolute, no "." or "..", no link in it), one
// component at a time and never through a link: a link swapped in for any folder on
// the way makes the open fail instead of leading elsewhere. Once open, the descriptor
// is checked to still name that path (a folder on the way renamed meanwhile makes it
// fail too). Whatever acts relative to the descriptor afterwards acts in the folder
// that was checked, however the names above it change.
class RealFolder
{
public:
    // The folder at `realPath`; error() tells why it could not be opened: ENOTDIR or
    // ELOOP where a file or a link stands on the way, ESTALE when the descriptor no
    // longer names `realPath`, EINVAL for a path that is not absolute and plain.
    static RealFolder open(const QString& realPath);

    RealFolder() = default;
    RealFolder(RealFolder&& other) noexcept;
    RealFolder& operator=(RealFolder&& other) noexcept;
    RealFolder(const RealFolder&) = delete;
    RealFolder& operator=(const RealFolder&) = delete;
    ~RealFolder();

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    int error() const { return m_error; }
    const QString& path() const { return m_path; }

    // Whether the descriptor still names path(), as /proc/self/fd tells it.
    bool namesItsPath() const;

    // The path a descriptor names now (empty when it cannot be told, as without /proc).
    static QByteArray currentPathOf(int fd);

private:
    RealFolder(int fd, int error, QString path);

    int m_fd = -1;
    int m_error = 0;
    QString m_path;
};

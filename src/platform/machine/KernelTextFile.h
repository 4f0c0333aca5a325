#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A small kernel text file read again and again, like /proc/stat every 2 s. A file
// of /proc can be neither removed nor replaced, so its descriptor is kept and read
// again from the start: one system call a reading. Any other file (a test's sample)
// is opened afresh for every reading, so its removal or replacement is seen.
class KernelTextFile
{
public:
    explicit KernelTextFile(const QString& path, qint64 maxBytes = 4096);
    ~KernelTextFile();
    KernelTextFile(const KernelTextFile&) = delete;
    KernelTextFile& operator=(const KernelTextFile&) = delete;

    // The first `maxBytes` bytes as they are now (enough for the lines a reader
    // uses); nothing when the file cannot be read.
    std::optional<QByteArray> read();

private:
    QByteArray m_path;
    qint64 m_maxBytes;
    int m_kept = -1; // the descriptor of a /proc file
};

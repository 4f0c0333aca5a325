/*
 * Redirects one file descriptor into an anonymous temporary file on construction and puts the
 * original back in restore, which both the destructor and lines call; lines then reads everything
 * written since.
 */
#include "CapturedOutput.h"

#include <QString>

#include <unistd.h>

CapturedOutput::CapturedOutput(int fd)
    : m_fd(fd)
    , m_file(std::tmpfile())
{
    if (!m_file)
        return;
    std::fflush(nullptr);
    m_saved = ::dup(fd);
    if (m_saved >= 0)
        ::dup2(fileno(m_file), fd);
}

CapturedOutput::~CapturedOutput()
{
    restore();
    if (m_file)
        std::fclose(m_file);
}

void CapturedOutput::restore()
{
    if (m_saved < 0)
        return;
    std::fflush(nullptr);
    ::dup2(m_saved, m_fd);
    ::close(m_saved);
    m_saved = -1;
}

QStringList CapturedOutput::lines()
{
    restore();
    QByteArray bytes;
    if (m_file) {
        char buffer[4096];
        off_t offset = 0;
        // pread reads from an explicit offset, so the file position left by writes through the
        // redirected descriptor does not matter.
        for (ssize_t got; (got = ::pread(fileno(m_file), buffer, sizeof buffer, offset)) > 0; offset += got)
            bytes.append(buffer, got);
    }
    return QString::fromLocal8Bit(bytes).split(u'\n', Qt::SkipEmptyParts);
}

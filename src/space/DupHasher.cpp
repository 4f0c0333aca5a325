/*
 * Hashes files for duplicate detection through an injected reader. quick digests the first edge of
 * a file and, when the file is longer, its last edge. It keeps the digest state after the head, so
 * full can resume from there instead of rereading those bytes. sameBytes compares two files chunk
 * by chunk. full and sameBytes read into per-thread buffers.
 */
#include "space/DupHasher.h"

#include <QFile>

#include <cstring>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One chunk buffer per thread, kept for the thread's life.
char* chunkBuffer(int which = 0)
{
    // Two slots because sameBytes needs two buffers at once; each is allocated on first use in a
    // thread and freed when that thread ends.
    thread_local std::unique_ptr<char[]> buffers[2];
    if (!buffers[which])
        buffers[which].reset(new char[DupHasher::chunkLength]);
    return buffers[which].get();
}

// Closes the descriptor on every way out.
class OpenFile
{
public:
    OpenFile(const DupReader& reader, const QString& path)
        : m_fd(reader.open(QFile::encodeName(path)))
    {
    }
    ~OpenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

std::optional<qint64> lengthOf(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return qint64(st.st_size);
}

} // namespace

DupHasher::DupHasher(DupReader reader)
    : m_reader(std::move(reader))
{
}

DupHasher::Quick DupHasher::quick(const QString& path) const
{
    const OpenFile file(m_reader, path);
    if (!file.isOpen())
        return {};
    char edge[edgeLength];
    const ssize_t headRead = m_reader.readFully(file.fd(), edge, edgeLength, 0);
    if (headRead < 0)
        return {};
    Quick quick;
    Sha256 digest;
    digest.add(edge, size_t(headRead));
    // A snapshot taken before the tail is added; full continues hashing from it at offset
    // headLength.
    quick.head = digest;
    quick.headLength = headRead;

    const std::optional<qint64> length = lengthOf(file.fd());
    // A file no longer than edgeLength is fully covered by the head read, so its key hashes the
    // head alone; when fstat fails, the tail is skipped as well.
    if (length && *length > edgeLength) {
        const ssize_t tailRead = m_reader.readFully(file.fd(), edge, edgeLength, off_t(*length - edgeLength));
        if (tailRead < 0)
            return {};
        digest.add(edge, size_t(tailRead));
    }
    quick.key = digest.finish();
    return quick;
}

std::optional<QByteArray> DupHasher::full(const QString& path, qint64 size, Quick* resume) const
{
    const OpenFile file(m_reader, path);
    if (!file.isOpen())
        return std::nullopt;
    ::posix_fadvise(file.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);

    // A Quick without a head digest, such as the empty one a failed quick() returns, makes the
    // hash start from byte 0.
    const bool resumes = resume && resume->head;
    Sha256 digest = resumes ? std::move(*resume->head) : Sha256();
    qint64 offset = resumes ? resume->headLength : 0;
    char* buffer = chunkBuffer();
    for (;;) {
        const ssize_t got = m_reader.readFully(file.fd(), buffer, chunkLength, off_t(offset));
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        digest.add(buffer, size_t(got));
        offset += got;
        // Reading past the expected size, or stopping short of it at end of file, means the file
        // no longer has that size, so no digest is given.
        if (offset > size)
            return std::nullopt;
    }
    if (offset != size)
        return std::nullopt;
    return digest.finish();
}

bool DupHasher::sameBytes(const QString& a, const QString& b, qint64 size) const
{
    const OpenFile first(m_reader, a);
    const OpenFile second(m_reader, b);
    if (!first.isOpen() || !second.isOpen())
        return false;
    char* one = chunkBuffer(0);
    char* other = chunkBuffer(1);
    qint64 offset = 0;
    for (;;) {
        const ssize_t got = m_reader.readFully(first.fd(), one, chunkLength, off_t(offset));
        const ssize_t gotToo = m_reader.readFully(second.fd(), other, chunkLength, off_t(offset));
        if (got < 0 || got != gotToo || std::memcmp(one, other, size_t(got)) != 0)
            return false;
        // Both files ended at the same offset with equal bytes; they match only if that offset
        // equals the expected size.
        if (got == 0)
            return offset == size;
        offset += got;
    }
}

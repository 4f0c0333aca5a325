#include "duplicates/DupHasher.h"

#include "platform/FileDescriptor.h"
#include "platform/FileStatus.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace {

// One chunk buffer per thread, kept for the thread's life.
char* chunkBuffer(int which = 0)
{
    thread_local std::unique_ptr<char[]> buffers[2];
    if (!buffers[which])
        buffers[which].reset(new char[DupHasher::chunkLength]);
    return buffers[which].get();
}

FileDescriptor openWith(const DupReader& reader, const QString& path)
{
    return FileDescriptor(reader.open(QFile::encodeName(path)));
}

std::optional<qint64> lengthOf(const FileDescriptor& file)
{
    const std::optional<FileStatus> status = FileStatus::ofDescriptor(file.get());
    return status ? std::optional<qint64>(status->size) : std::nullopt;
}

// Room for one side-by-side chunk of each file, kept for the thread's life. Left
// uninitialised: a page is only touched when a read fills it.
char* sideBuffers()
{
    thread_local const std::unique_ptr<char[]> buffers(
        new char[std::size_t(DupHasher::maxSideBySide * DupHasher::sideChunkLength)]);
    return buffers.get();
}

// Files that held the same bytes so far, and the digest of those bytes.
struct OpenSet
{
    std::vector<qsizetype> files;
    Sha256 digest;
};

class SideBySide
{
public:
    SideBySide(const DupReader& reader, const QStringList& paths)
        : m_reader(reader)
        , m_buffers(sideBuffers())
    {
        std::vector<qsizetype> opened;
        for (const QString& path : paths) {
            m_files.push_back(openWith(reader, path));
            if (m_files.back().isOpen()) {
                m_files.back().advise(FileDescriptor::Access::sequential);
                opened.push_back(qsizetype(m_files.size()) - 1);
            }
        }
        if (opened.size() >= 2)
            m_sets.push_back({std::move(opened), Sha256()});
    }

    QList<DupHasher::SameSet> run(qint64 size)
    {
        // Files of one size that differ often do so at the end: the tails are compared
        // first, so those files are not read through.
        if (size > DupHasher::sideChunkLength)
            readChunk(size - DupHasher::edgeLength, DupHasher::edgeLength, Digest::skip);
        for (qint64 offset = 0; offset < size && !m_sets.empty(); offset += DupHasher::sideChunkLength)
            readChunk(offset, std::min(DupHasher::sideChunkLength, size - offset), Digest::add);
        dropLongerThan(size);
        std::sort(m_sets.begin(), m_sets.end(),
                  [](const OpenSet& a, const OpenSet& b) { return a.files.front() < b.files.front(); });
        QList<DupHasher::SameSet> sets;
        for (OpenSet& set : m_sets) {
            QByteArray digest = set.digest.finish();
            if (!digest.isEmpty())
                sets.append({QList<qsizetype>(set.files.begin(), set.files.end()), std::move(digest)});
        }
        return sets;
    }

private:
    char* bufferOf(qsizetype file) const { return m_buffers + file * DupHasher::sideChunkLength; }

    bool read(qsizetype file, qint64 length, qint64 offset) const
    {
        return m_reader.readFully(m_files[std::size_t(file)].get(), bufferOf(file), std::size_t(length), offset)
            == length;
    }

    enum class Digest { add, skip };

    // Every file reads its chunk; each set splits by what its files read.
    void readChunk(qint64 offset, qint64 length, Digest digest)
    {
        std::vector<OpenSet> next;
        for (OpenSet& set : m_sets) {
            std::vector<std::vector<qsizetype>> same;
            for (const qsizetype file : set.files) {
                if (!read(file, length, offset))
                    continue;
                auto match = std::find_if(same.begin(), same.end(), [&](const std::vector<qsizetype>& files) {
                    return std::memcmp(bufferOf(files.front()), bufferOf(file), size_t(length)) == 0;
                });
                if (match == same.end())
                    same.push_back({file});
                else
                    match->push_back(file);
            }
            for (std::vector<qsizetype>& files : same) {
                if (files.size() < 2)
                    continue;
                OpenSet part{std::move(files), set.digest};
                if (digest == Digest::add)
                    part.digest.add(bufferOf(part.files.front()), size_t(length));
                next.push_back(std::move(part));
            }
        }
        m_sets = std::move(next);
    }

    // A file that grew since the scan holds more than the bytes compared.
    void dropLongerThan(qint64 size)
    {
        std::vector<OpenSet> kept;
        for (OpenSet& set : m_sets) {
            std::erase_if(set.files, [&](qsizetype file) {
                char past;
                return m_reader.readFully(m_files[std::size_t(file)].get(), &past, 1, size) != 0;
            });
            if (set.files.size() >= 2)
                kept.push_back(std::move(set));
        }
        m_sets = std::move(kept);
    }

    const DupReader& m_reader;
    char* m_buffers;
    std::deque<FileDescriptor> m_files;
    std::vector<OpenSet> m_sets;
};

} // namespace

DupHasher::DupHasher(DupReader reader)
    : m_reader(std::move(reader))
{
}

DupHasher::Quick DupHasher::quick(const QString& path) const
{
    const FileDescriptor file = openWith(m_reader, path);
    if (!file.isOpen())
        return {};
    // Only the two edges are wanted: the kernel's readahead would read past each
    // of them, which on many files of one size is most of what comes off the disk.
    file.advise(FileDescriptor::Access::random);
    char edge[edgeLength];
    const qint64 headRead = m_reader.readFully(file.get(), edge, edgeLength, 0);
    if (headRead < 0)
        return {};
    Quick quick;
    Sha256 digest;
    digest.add(edge, size_t(headRead));
    quick.head = digest;
    quick.headLength = headRead;

    const std::optional<qint64> length = lengthOf(file);
    if (length && *length > edgeLength) {
        const qint64 tailRead = m_reader.readFully(file.get(), edge, edgeLength, *length - edgeLength);
        if (tailRead < 0)
            return {};
        digest.add(edge, size_t(tailRead));
    }
    QByteArray key = digest.finish();
    if (key.isEmpty())
        return {};
    quick.key = std::move(key);
    return quick;
}

std::optional<QByteArray> DupHasher::full(const QString& path, qint64 size, Quick* resume) const
{
    const FileDescriptor file = openWith(m_reader, path);
    if (!file.isOpen())
        return std::nullopt;
    file.advise(FileDescriptor::Access::sequential);

    const bool resumes = resume && resume->head;
    Sha256 digest = resumes ? std::move(*resume->head) : Sha256();
    qint64 offset = resumes ? resume->headLength : 0;
    char* buffer = chunkBuffer();
    for (;;) {
        const qint64 got = m_reader.readFully(file.get(), buffer, chunkLength, offset);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        digest.add(buffer, size_t(got));
        offset += got;
        if (offset > size)
            return std::nullopt;
    }
    if (offset != size)
        return std::nullopt;
    QByteArray whole = digest.finish();
    if (whole.isEmpty())
        return std::nullopt;
    return whole;
}

bool DupHasher::sameBytes(const QString& a, const QString& b, qint64 size) const
{
    const FileDescriptor first = openWith(m_reader, a);
    const FileDescriptor second = openWith(m_reader, b);
    if (!first.isOpen() || !second.isOpen())
        return false;
    char* one = chunkBuffer(0);
    char* other = chunkBuffer(1);
    qint64 offset = 0;
    for (;;) {
        const qint64 got = m_reader.readFully(first.get(), one, chunkLength, offset);
        const qint64 gotToo = m_reader.readFully(second.get(), other, chunkLength, offset);
        if (got < 0 || got != gotToo || std::memcmp(one, other, size_t(got)) != 0)
            return false;
        if (got == 0)
            return offset == size;
        offset += got;
    }
}

QList<DupHasher::SameSet> DupHasher::sameSets(const QStringList& paths, qint64 size) const
{
    Q_ASSERT(paths.size() <= maxSideBySide);
    SideBySide reading(m_reader, paths);
    return reading.run(size);
}

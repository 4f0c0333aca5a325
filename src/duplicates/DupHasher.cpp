#include "duplicates/DupHasher.h"

#include "platform/files/FileDescriptor.h"
#include "platform/files/FileStatus.h"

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

// A file whose probes decide: only the bytes asked for come off the disk, where
// the kernel's readahead would read past them, which on many files of one size
// is most of what is read.
FileDescriptor openForProbes(const DupReader& reader, const QString& path)
{
    FileDescriptor file = openWith(reader, path);
    if (file.isOpen())
        file.advise(FileDescriptor::Access::random);
    return file;
}

// Feeds up to `length` bytes from `offset` (at most an edge) to `digest`: how many
// were read, nothing when a read fails.
std::optional<qint64> feed(const DupReader& reader, const FileDescriptor& file, qint64 offset, qint64 length,
                           Sha256& digest)
{
    Q_ASSERT(length <= DupHasher::edgeLength);
    char bytes[DupHasher::edgeLength];
    const qint64 got = reader.readFully(file.get(), bytes, std::size_t(length), offset);
    if (got < 0)
        return std::nullopt;
    digest.add(bytes, std::size_t(got));
    return got;
}

std::optional<QByteArray> finished(Sha256& digest)
{
    QByteArray key = digest.finish();
    return key.isEmpty() ? std::nullopt : std::optional<QByteArray>(std::move(key));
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
                // The probes read only what they ask for, past them readOnAhead() reads ahead.
                m_files.back().advise(FileDescriptor::Access::random);
                opened.push_back(qsizetype(m_files.size()) - 1);
            }
        }
        if (opened.size() >= 2)
            m_sets.push_back({std::move(opened), Sha256()});
    }

    QList<DupHasher::SameSet> run(qint64 size)
    {
        // Most files of one size differ in their first page; of those alike there,
        // files of one format often differ at the end: the tails are compared next,
        // so those files are not read through.
        const qint64 probe = std::min(DupHasher::probeLength, size);
        readChunk(0, probe, Digest::add);
        if (size > DupHasher::tailPays)
            readChunk(size - DupHasher::edgeLength, DupHasher::edgeLength, Digest::skip);
        readOnAhead();
        for (qint64 offset = probe; offset < size && !m_sets.empty();) {
            prefetchFrom(offset);
            const qint64 length = std::min(DupHasher::sideChunkLength - offset % DupHasher::sideChunkLength, size - offset);
            readChunk(offset, length, Digest::add);
            offset += length;
        }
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

    template<typename Action>
    void forEachFileInASet(Action action) const
    {
        for (const OpenSet& set : m_sets) {
            for (const qsizetype file : set.files)
                action(m_files[std::size_t(file)]);
        }
    }

    // The files still alike after the probes are read through.
    void readOnAhead() const
    {
        forEachFileInASet([](const FileDescriptor& file) { file.advise(FileDescriptor::Access::sequential); });
    }

    // The next stretch of every file still alike is asked for at once, so that
    // the disk reads them side by side too, rather than one after the other.
    void prefetchFrom(qint64 offset)
    {
        if (offset < m_prefetched)
            return;
        forEachFileInASet([offset](const FileDescriptor& file) { file.prefetch(offset, DupHasher::chunkLength); });
        m_prefetched = offset + DupHasher::chunkLength;
    }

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
    qint64 m_prefetched = 0;
};

} // namespace

DupHasher::DupHasher(DupReader reader)
    : m_reader(std::move(reader))
{
}

DupHasher::Quick DupHasher::quick(const QString& path) const
{
    const FileDescriptor file = openForProbes(m_reader, path);
    if (!file.isOpen())
        return {};
    Sha256 digest;
    const std::optional<qint64> headRead = feed(m_reader, file, 0, probeLength, digest);
    if (!headRead)
        return {};
    Quick quick;
    quick.head = digest;
    quick.headLength = *headRead;
    quick.key = finished(digest);
    if (!quick.key)
        return {};
    return quick;
}

std::optional<QByteArray> DupHasher::tail(const QString& path, qint64 size) const
{
    const FileDescriptor file = openForProbes(m_reader, path);
    if (!file.isOpen())
        return std::nullopt;
    const qint64 from = std::max<qint64>(0, size - edgeLength);
    Sha256 digest;
    if (!feed(m_reader, file, from, size - from, digest))
        return std::nullopt;
    return finished(digest);
}

std::optional<QByteArray> DupHasher::edges(const QString& path) const
{
    const FileDescriptor file = openForProbes(m_reader, path);
    if (!file.isOpen())
        return std::nullopt;
    Sha256 digest;
    if (!feed(m_reader, file, 0, edgeLength, digest))
        return std::nullopt;
    const std::optional<qint64> length = lengthOf(file);
    if (length && *length > edgeLength && !feed(m_reader, file, *length - edgeLength, edgeLength, digest))
        return std::nullopt;
    return finished(digest);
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
        // After a resumed head, the reads keep to whole chunks of the file.
        const qint64 got = m_reader.readFully(file.get(), buffer, std::size_t(chunkLength - offset % chunkLength), offset);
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

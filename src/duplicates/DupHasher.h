#pragma once

#include "duplicates/DupReader.h"
#include "util/Sha256.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The digests the duplicate finder compares, all SHA-256: two probes that tell
// most files of one size apart by reading a little of each (the first page, then
// the last 64 KiB of files still alike), and the full digest over all of a file.
// A file that cannot be opened, or whose read fails, gets no digest (nor does any
// file when libcrypto cannot be used): it matches
// nothing, so a half-read file can never pass for a copy of a whole one.
// Thread-safe: each call keeps its state to itself.
class DupHasher
{
public:
    // The first probe: one page, the least the disk reads at once.
    static constexpr qint64 probeLength = 4096;
    static constexpr qint64 edgeLength = 65'536;
    // Full reads go in chunks of this size, one chunk in memory per thread.
    static constexpr qint64 chunkLength = 4'194'304;

    explicit DupHasher(DupReader reader = DupReader::system());

    struct Quick
    {
        std::optional<QByteArray> key; // nothing when the file could not be opened or read
        // The full digest after the head: the full pass resumes here instead of
        // reading the head again.
        std::optional<Sha256> head;
        qint64 headLength = 0;
    };
    // The digest of the first `probeLength` bytes (all of a shorter file).
    Quick quick(const QString& path) const;

    // The digest of the last `edgeLength` bytes of a file of `size` bytes (all of a
    // shorter one): for files whose first page is alike, the end is where files of
    // one format most often differ. Worth reading for files longer than `tailPays`.
    std::optional<QByteArray> tail(const QString& path, qint64 size) const;
    static constexpr qint64 tailPays = 2 * edgeLength;

    // The digest of the first and the last `edgeLength` bytes together (they
    // overlap in a file shorter than two edges).
    std::optional<QByteArray> edges(const QString& path) const;

    // The digest of the whole file, which must be `size` bytes long as it was
    // scanned; nothing when it cannot be opened, a read fails or the length differs.
    // `resume` (from quick()) saves reading the head again.
    std::optional<QByteArray> full(const QString& path, qint64 size, Quick* resume = nullptr) const;

    // Whether the two files hold the same `size` bytes, read side by side.
    bool sameBytes(const QString& a, const QString& b, qint64 size) const;

    // A few files of one size (at most `maxSideBySide`) read side by side, chunk by
    // chunk, and split into sets of files that hold the same bytes: each set has two
    // files or more (their positions in `paths`, ascending), sets in the order of
    // their first file, with the full digest of their contents. A file that cannot
    // be opened, whose read fails or that is not `size` bytes long joins no set.
    // Cheaper than a full digest of every file: only one file of a set is hashed,
    // and a file is read no further once it matches no other.
    struct SameSet
    {
        QList<qsizetype> files;
        QByteArray digest;
    };
    static constexpr qsizetype maxSideBySide = 8;
    // Small enough that the chunks compared stay in the core's cache.
    static constexpr qint64 sideChunkLength = 131'072;
    QList<SameSet> sameSets(const QStringList& paths, qint64 size) const;

private:
    DupReader m_reader;
};

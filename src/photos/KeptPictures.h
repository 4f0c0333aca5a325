#pragma once

#include <QHash>
#include <QImage>
#include <QUrl>

#include <mutex>

// The grey detail pictures the analysis made of the first files of a scan, decoding
// them once at the detail size for the print and the detail check both: a burst or
// an afternoon's screenshots is compared with few pictures decoded twice. The first
// files only, and within a budget of bytes, so that what is kept stays bounded (a
// library of 20,000 photos stays within its memory) and a library of thousands, most
// of them in no look-alike pair, pays the larger decode for a few. Kept while the
// analysis runs, read while the detail check runs. Any thread.
class KeptPictures
{
public:
    // 178 pictures at a 12-megapixel photo's detail size (1000 × 750) fill the bytes.
    static constexpr qsizetype defaultCount = 192;
    static constexpr qsizetype defaultBytes = 128 * 1024 * 1024;

    explicit KeptPictures(qsizetype count = defaultCount, qsizetype bytes = defaultBytes)
        : m_count(count)
        , m_bytes(bytes)
    {
    }

    // Whether the file at `index` of the scan's files is decoded for its detail too.
    bool keeps(qsizetype index) const { return index >= 0 && index < m_count; }

    // Kept while the pictures kept so far leave room for it.
    void keep(const QUrl& url, QImage grey);

    // The picture kept of the file; null for none.
    QImage of(const QUrl& url) const;

    qsizetype count() const;
    qsizetype bytes() const;

private:
    qsizetype m_count;
    qsizetype m_bytes;
    mutable std::mutex m_mutex;
    qsizetype m_held = 0;
    QHash<QUrl, QImage> m_pictures;
};

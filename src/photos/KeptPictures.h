#pragma once

#include <QHash>
#include <QImage>
#include <QUrl>

#include <mutex>

// The grey detail pictures the analysis made of the first files of a scan, decoding
// them once at the detail size for the print and the detail check both: a burst or
// an afternoon's screenshots is compared with no picture decoded twice. The first
// files only, so that what is kept stays bounded (256 pictures of at most 1 MB) and
// a library of thousands, most of them in no look-alike pair, pays the larger decode
// for a few. Kept while the analysis runs, read while the detail check runs. Any
// thread.
class KeptPictures
{
public:
    static constexpr qsizetype defaultCount = 256;
    // A grey picture whose longer side is the detail side.
    static constexpr qsizetype mostBytes = 1024 * 1024;

    explicit KeptPictures(qsizetype count = defaultCount) : m_count(count) {}

    // Whether the file at `index` of the scan's files is decoded for its detail too.
    bool keeps(qsizetype index) const { return index >= 0 && index < m_count; }

    // A picture larger than mostBytes is not kept.
    void keep(const QUrl& url, QImage grey);

    // The picture kept of the file; null for none.
    QImage of(const QUrl& url) const;

    qsizetype count() const;

private:
    qsizetype m_count;
    mutable std::mutex m_mutex;
    QHash<QUrl, QImage> m_pictures;
};

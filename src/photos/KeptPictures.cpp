/*
 * Keeps grey pictures by URL under one mutex. A new picture is kept only while both the picture
 * count and the running byte total stay within their limits. The first picture kept for a URL is
 * never replaced.
 */
#include "photos/KeptPictures.h"

void KeptPictures::keep(const QUrl& url, QImage grey)
{
    if (grey.isNull())
        return;
    const std::lock_guard lock(m_mutex);
    // With a 128 MiB budget and 100 MiB already held, a 30 MiB picture is refused, while a later
    // 20 MiB one still fits.
    if (m_pictures.size() >= m_count || m_held + grey.sizeInBytes() > m_bytes || m_pictures.contains(url))
        return;
    m_held += grey.sizeInBytes();
    m_pictures.insert(url, std::move(grey));
}

QImage KeptPictures::of(const QUrl& url) const
{
    const std::lock_guard lock(m_mutex);
    return m_pictures.value(url);
}

qsizetype KeptPictures::count() const
{
    const std::lock_guard lock(m_mutex);
    return m_pictures.size();
}

qsizetype KeptPictures::bytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_held;
}

#include "photos/KeptPictures.h"

void KeptPictures::keep(const QUrl& url, QImage grey)
{
    if (grey.isNull() || grey.sizeInBytes() > mostBytes)
        return;
    const std::lock_guard lock(m_mutex);
    if (m_pictures.size() < m_count)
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

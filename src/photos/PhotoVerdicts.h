#pragma once

#include "photos/PhotoItem.h"

#include <QHash>
#include <QPair>
#include <QString>

// Which pairs of look-alike photos were compared in detail and whether they show
// the same thing, by their paths: a photo removed or a strictness changed asks for
// no pair to be compared again.
class PhotoVerdicts
{
public:
    void record(const PhotoItem& a, const PhotoItem& b, bool same) { m_same.insert(key(a, b), same); }
    bool checked(const PhotoItem& a, const PhotoItem& b) const { return m_same.contains(key(a, b)); }
    // Whether the pair was compared and showed the same thing.
    bool same(const PhotoItem& a, const PhotoItem& b) const { return m_same.value(key(a, b), false); }
    qsizetype size() const { return m_same.size(); }

private:
    static QPair<QString, QString> key(const PhotoItem& a, const PhotoItem& b)
    {
        const QString first = a.url.path();
        const QString second = b.url.path();
        return first < second ? qMakePair(first, second) : qMakePair(second, first);
    }

    QHash<QPair<QString, QString>, bool> m_same;
};

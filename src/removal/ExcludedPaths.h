#pragma once

#include <QString>
#include <QStringList>

// A never-touch list as a value to consult many times: each entry standardized and
// its links resolved once (Exclusions::current() gives the user's list as it is now).
class ExcludedPaths
{
public:
    // Excludes nothing.
    ExcludedPaths() = default;
    // These entries, each in its own form and in its real form (links resolved), so
    // an entry written through a link also holds the real folder, and the other way round.
    explicit ExcludedPaths(const QStringList& entries);

    bool isEmpty() const { return m_folders.isEmpty(); }
    // Whether `path` is an entry or lies inside one.
    bool holds(const QString& path) const;
    // Whether an entry lies strictly inside `path`: removing `path` would remove
    // what the user asked never to touch.
    bool holdsOneInside(const QString& path) const;

private:
    QStringList m_folders;
};

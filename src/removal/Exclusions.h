#pragma once

#include "removal/ExcludedPaths.h"

#include <QString>
#include <QStringList>

#include <mutex>

class UserDefaults;

// The user's never-touch list (user default "exclusions", kept sorted). Made once by
// the app; readable from any thread.
class Exclusions
{
public:
    // `defaults` must outlive the list.
    explicit Exclusions(UserDefaults& defaults);
    Exclusions(const Exclusions&) = delete;
    Exclusions& operator=(const Exclusions&) = delete;

    QStringList list() const;

    // The list as it is now, read once for a scan that consults it for many paths. The
    // removal does not keep one: it asks isExcluded() at every check, so a change made
    // while a removal runs still counts.
    ExcludedPaths current() const;

    // Whether `path` is an entry or lies inside one. The list is read on every call;
    // each entry holds in its own form and in its real form (its links resolved), so an
    // entry written through a link also holds the real folder, and the other way round.
    bool isExcluded(const QString& path) const;

    // Whether an entry (in either form) lies strictly inside `path`: removing `path`
    // would remove what the user asked never to touch.
    bool holdsAnExcludedEntry(const QString& path) const;

    // The folder of the settings the list is kept in.
    QString settingsFolder() const;

    void add(const QString& path);
    void remove(const QString& entry);

private:
    void store(const QStringList& entries);

    UserDefaults& m_defaults;
    // Resolving links costs a look at the disk per entry: done again only when the
    // list's text changes.
    mutable std::mutex m_mutex;
    mutable QStringList m_lastEntries;
    mutable ExcludedPaths m_lastRead;
};

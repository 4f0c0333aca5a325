/*
 * Keeps the never-touch list in the user defaults and hands out an ExcludedPaths built from it.
 * The last one built is reused while the stored text stays the same. The mutex guards only that
 * cached pair; reading and writing the defaults goes through UserDefaults outside the lock.
 */
#include "removal/Exclusions.h"

#include "platform/desktop/UserDefaults.h"
#include "platform/files/StandardPath.h"

#include <algorithm>

namespace {

const QString kKey = QStringLiteral("exclusions");

} // namespace

Exclusions::Exclusions(UserDefaults& defaults)
    : m_defaults(defaults)
{
}

QStringList Exclusions::list() const
{
    return m_defaults.value(kKey).toStringList();
}

ExcludedPaths Exclusions::current() const
{
    const QStringList entries = list();
    const std::lock_guard lock(m_mutex);
    // The stored list is read before the lock is taken. The rebuild, with its link resolving,
    // happens only when that text differs from the cached text, or when the list is empty, which
    // costs no disk look.
    if (entries != m_lastEntries || m_lastEntries.isEmpty()) {
        m_lastRead = ExcludedPaths(entries);
        m_lastEntries = entries;
    }
    return m_lastRead;
}

bool Exclusions::isExcluded(const QString& path) const
{
    return current().holds(path);
}

bool Exclusions::holdsAnExcludedEntry(const QString& path) const
{
    return current().holdsOneInside(path);
}

QString Exclusions::settingsFolder() const
{
    return m_defaults.folder();
}

void Exclusions::add(const QString& path)
{
    QStringList entries = list();
    const QString standardized = standardizedPath(path);
    if (!standardized.isEmpty() && !entries.contains(standardized))
        entries.append(standardized);
    // The whole list is sorted and stored on every add, even when the path was already there or
    // could not be standardized.
    std::sort(entries.begin(), entries.end());
    store(entries);
}

void Exclusions::remove(const QString& entry)
{
    QStringList entries = list();
    // `entry` must match the stored text exactly; unlike add, it is not standardized first.
    entries.removeAll(entry);
    store(entries);
}

void Exclusions::store(const QStringList& entries)
{
    m_defaults.setValue(kKey, entries);
}

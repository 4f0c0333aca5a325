/*
 * Builds the exclusion folders once from the user's entries, then answers containment questions
 * against them. The constructor standardizes each absolute entry. When the entry's resolved real
 * form differs, it keeps that form too. holds and holdsOneInside then standardize the asked path
 * and test it with isPathWithin against every kept folder, in opposite directions.
 */
#include "removal/ExcludedPaths.h"

#include "platform/files/RealPath.h"
#include "platform/files/StandardPath.h"

#include <algorithm>

namespace {

// An entry as a folder to compare against: standardized, so that "/" and "/a/b/"
// hold what lies below them. Entries that are no absolute path hold nothing.
QString comparableEntry(const QString& entry)
{
    // A relative or empty entry yields the empty string, which the constructor skips.
    if (!entry.startsWith(u'/'))
        return {};
    return standardizedPath(entry);
}

} // namespace

ExcludedPaths::ExcludedPaths(const QStringList& entries)
{
    for (const QString& entry : entries) {
        const QString folder = comparableEntry(entry);
        if (folder.isEmpty())
            continue;
        m_folders.append(folder);
        // Resolving here puts the disk look in construction, not in each later lookup. Only a real
        // form that differs is added, so an entry without links is kept once.
        const QString real = RealPath::resolvedAsFarAsItExists(folder);
        if (!real.isEmpty() && real != folder)
            m_folders.append(real);
    }
}

bool ExcludedPaths::holds(const QString& path) const
{
    if (m_folders.isEmpty())
        return false;
    const QString standardized = standardizedPath(path);
    return !standardized.isEmpty() && std::any_of(m_folders.begin(), m_folders.end(), [&](const QString& folder) {
        return isPathWithin(standardized, folder);
    });
}

bool ExcludedPaths::holdsOneInside(const QString& path) const
{
    if (m_folders.isEmpty())
        return false;
    const QString standardized = standardizedPath(path);
    return !standardized.isEmpty() && std::any_of(m_folders.begin(), m_folders.end(), [&](const QString& folder) {
        // The equal folder is excluded: an entry that is `path` itself does not lie strictly
        // inside it.
        return folder != standardized && isPathWithin(folder, standardized);
    });
}

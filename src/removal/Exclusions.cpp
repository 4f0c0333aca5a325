#include "removal/Exclusions.h"

#include "platform/StandardPath.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <mutex>

namespace Exclusions {

namespace {

const QString kKey = QStringLiteral("exclusions");

void store(const QStringList& entries)
{
    UserDefaults::setValue(kKey, entries);
}

} // namespace

QStringList list()
{
    return UserDefaults::value(kKey).toStringList();
}

ExcludedPaths current()
{
    // Resolving links costs a look at the disk per entry: done again only when the
    // list's text changes.
    static std::mutex mutex;
    static QStringList lastEntries;
    static ExcludedPaths lastRead;
    const QStringList entries = list();
    const std::lock_guard lock(mutex);
    if (entries != lastEntries || lastEntries.isEmpty()) {
        lastRead = ExcludedPaths(entries);
        lastEntries = entries;
    }
    return lastRead;
}

bool isExcluded(const QString& path)
{
    return current().holds(path);
}

bool holdsAnExcludedEntry(const QString& path)
{
    return current().holdsOneInside(path);
}

void add(const QString& path)
{
    QStringList entries = list();
    const QString standardized = standardizedPath(path);
    if (!standardized.isEmpty() && !entries.contains(standardized))
        entries.append(standardized);
    std::sort(entries.begin(), entries.end());
    store(entries);
}

void remove(const QString& entry)
{
    QStringList entries = list();
    entries.removeAll(entry);
    store(entries);
}

} // namespace Exclusions

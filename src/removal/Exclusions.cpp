#include "removal/Exclusions.h"

#include "platform/UserDefaults.h"
#include "util/StandardPath.h"

#include <algorithm>

namespace Exclusions {

namespace {

const QString kKey = QStringLiteral("exclusions");

void store(const QStringList& entries)
{
    UserDefaults::setValue(kKey, entries);
}

// An entry as a folder to compare against: standardized, so that "/" and
// "/a/b/" hold what lies below them. Entries that are no absolute path hold nothing.
QString comparableEntry(const QString& entry)
{
    if (!entry.startsWith(u'/'))
        return {};
    return standardizedPath(entry);
}

} // namespace

QStringList list()
{
    return UserDefaults::value(kKey).toStringList();
}

bool isExcluded(const QString& path)
{
    const QString standardized = standardizedPath(path);
    const QStringList entries = list();
    return std::any_of(entries.begin(), entries.end(), [&](const QString& entry) {
        const QString folder = comparableEntry(entry);
        return !folder.isEmpty() && isPathWithin(standardized, folder);
    });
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

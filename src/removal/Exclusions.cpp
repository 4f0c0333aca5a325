#include "removal/Exclusions.h"

#include "platform/RealPath.h"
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

// An entry as a folder to compare against: standardized, so that "/" and
// "/a/b/" hold what lies below them. Entries that are no absolute path hold nothing.
QString comparableEntry(const QString& entry)
{
    if (!entry.startsWith(u'/'))
        return {};
    return standardizedPath(entry);
}

// Every entry in both forms, resolved again whenever the list's text changes.
QStringList entryForms(const QStringList& entries)
{
    static std::mutex mutex;
    static QStringList cachedEntries;
    static QStringList cachedForms;
    const std::lock_guard lock(mutex);
    if (entries != cachedEntries || cachedEntries.isEmpty()) {
        QStringList forms;
        for (const QString& entry : entries) {
            const QString folder = comparableEntry(entry);
            if (folder.isEmpty())
                continue;
            forms.append(folder);
            const QString real = RealPath::resolvedAsFarAsItExists(folder);
            if (!real.isEmpty() && real != folder)
                forms.append(real);
        }
        cachedEntries = entries;
        cachedForms = forms;
    }
    return cachedForms;
}

} // namespace

QStringList list()
{
    return UserDefaults::value(kKey).toStringList();
}

bool isExcluded(const QString& path)
{
    const QString standardized = standardizedPath(path);
    const QStringList forms = entryForms(list());
    return !standardized.isEmpty() && std::any_of(forms.begin(), forms.end(), [&](const QString& folder) {
        return isPathWithin(standardized, folder);
    });
}

bool holdsAnExcludedEntry(const QString& path)
{
    const QString standardized = standardizedPath(path);
    const QStringList forms = entryForms(list());
    return !standardized.isEmpty() && std::any_of(forms.begin(), forms.end(), [&](const QString& folder) {
        return folder != standardized && isPathWithin(folder, standardized);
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

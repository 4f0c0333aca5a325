/*
 * Builds the removal plans for the Privacy screen's cleanups, and turns a removal outcome into
 * summary text. browserData and extensions leave out any browser that is in `running` when the
 * plan is made and record its title in `skipped`. Every item they do add carries a check that
 * calls `isRunning` again just before removal. A browser found open at that point has its item
 * refused, and its browser and path are written to the OpenAtRemoval shared through Built::late;
 * withoutLate later drops those paths from the outcome's failures. recentItems and shellHistory
 * build plain plans from chosen list files, with no check.
 */
#include "privacy/PrivacyPlans.h"

#include "platform/desktop/PlatformWords.h"
#include "util/Text.h"

#include <QUrl>

#include <algorithm>

namespace PrivacyPlans {

namespace {

const QString kModule = QStringLiteral("Privacy");

// Every plan here starts from this: titled, tagged with kModule, and with toTrash and
// allowPermanent both set to true. Callers only add items and, sometimes, a note.
RemovalPlan planTitled(const QString& title)
{
    RemovalPlan plan;
    plan.title = title;
    plan.module = kModule;
    plan.toTrash = true;
    plan.allowPermanent = true;
    return plan;
}

// A browser started while the review is open keeps its files: each item asks
// again just before it is removed, and an open browser's item is left in place.
PlanItem browserItem(const QString& path, qint64 size, const QString& reason, PrivBrowser browser,
                     const IsRunning& isRunning, const std::shared_ptr<OpenAtRemoval>& late)
{
    PlanItem item;
    item.url = QUrl::fromLocalFile(path);
    item.size = size;
    item.reason = reason;
    // The lambda captures copies of the predicate, the browser, the path and the shared_ptr. It
    // therefore stays valid after the caller's arguments are gone, and it writes into the same
    // OpenAtRemoval that Built::late holds. The recorded path is the key withoutLate matches on.
    item.check = [isRunning, browser, late, path] {
        if (!isRunning(browser))
            return true;
        late->add(browser, path);
        return false;
    };
    return item;
}

// Leaves `check` unset, so recent-item and shell-history files are not tied to any running
// browser.
PlanItem listItem(const PrivListFile& file, const QString& reason)
{
    PlanItem item;
    item.url = QUrl::fromLocalFile(file.path);
    item.size = file.size;
    item.reason = reason;
    return item;
}

// Example: name "Tabs", version "2.0", profile "Default" reads "Tabs 2.0 — <browser title>
// extension (Default, id <extID>)." followed by the fixed warning about a missing entry and
// account sync.
QString extensionReason(const PrivExtension& extension)
{
    return extension.name + u' ' + extension.version + QStringLiteral(" \u2014 ") + extension.browser.title()
           + QStringLiteral(" extension (") + extension.profile + QStringLiteral(", id ") + extension.extID
           + QStringLiteral("). Removing it deletes the extension's code. The browser may then list it as missing or "
                            "corrupted; remove that entry from its Extensions page. Settings synced with your browser "
                            "account can reinstall it.");
}

} // namespace

void OpenAtRemoval::add(PrivBrowser browser, const QString& path)
{
    // The lock is needed because checks are asked off the main thread and may record at the same
    // time. Sets collapse a browser's many refused items into one entry.
    const std::lock_guard lock(m_mutex);
    m_browsers.insert(browser);
    m_paths.insert(path);
}

QSet<PrivBrowser> OpenAtRemoval::browsers() const
{
    const std::lock_guard lock(m_mutex);
    // Returns a copy taken under the lock, so readers are not disturbed by checks that are still
    // adding.
    return m_browsers;
}

QSet<QString> OpenAtRemoval::paths() const
{
    const std::lock_guard lock(m_mutex);
    return m_paths;
}

QString describe(const RemovalOutcome& outcome)
{
    // Example: 3 removed and 2 failed gives "Removed 3 item(s), <freed as formatBytes>. 2 could
    // not be removed (in use or access denied)." With no failures, the second sentence is left
    // off.
    QString text = QStringLiteral("Removed %1 item(s), ").arg(outcome.removed.size()) + formatBytes(outcome.freed)
                   + u'.';
    if (!outcome.failed.isEmpty())
        text += QStringLiteral(" %1 could not be removed (in use or access denied).").arg(outcome.failed.size());
    return text;
}

RemovalOutcome withoutLate(RemovalOutcome outcome, const OpenAtRemoval& late)
{
    const QSet<QString> kept = late.paths();
    // Matched by the local path the check recorded. Example: failed {a, b} with kept {b} leaves
    // only a, so describe counts 1 failure instead of counting the item kept on purpose.
    outcome.failed.removeIf([&](const QUrl& url) { return kept.contains(url.toLocalFile()); });
    return outcome;
}

QStringList titles(const QSet<PrivBrowser>& browsers, bool sorted)
{
    QStringList names;
    // Walking allCases rather than the set gives catalogue order instead of QSet's hash order;
    // `sorted` then reorders alphabetically. An empty set yields an empty list.
    for (const PrivBrowser browser : PrivBrowser::allCases()) {
        if (browsers.contains(browser))
            names.append(browser.title());
    }
    if (sorted)
        names.sort();
    return names;
}

Built browserData(const QList<PrivBrowserReport>& reports, const QSet<PrivBrowser>& running, const IsRunning& isRunning)
{
    Built built{planTitled(QStringLiteral("Browser data")), {}};
    for (const PrivBrowserReport& report : reports) {
        // A report counts only if some ticked category has files. A browser with nothing to clean
        // is therefore never listed as skipped, even while it runs.
        const bool anyTicked = std::any_of(report.categories.begin(), report.categories.end(),
                                           [](const PrivCategory& c) { return c.selected && !c.files.isEmpty(); });
        if (!anyTicked)
            continue;
        // A browser open at plan time is left out whole, and its title goes to `skipped`.
        if (running.contains(report.browser)) {
            built.skipped.append(report.browser.title());
            continue;
        }
        for (const PrivCategory& category : report.categories) {
            if (!category.selected)
                continue;
            // One reason text is shared by every file of the category, e.g. "<browser> — <kind>.
            // <category note>". A ticked category with no files adds nothing.
            const QString reason = report.browser.title() + QStringLiteral(" \u2014 ") + category.kind.title()
                                   + QStringLiteral(". ") + category.note(report.browser);
            for (const PrivFile& file : category.files)
                built.plan.items.append(browserItem(file.path, file.size, reason, report.browser, isRunning, built.late));
        }
    }
    // The note is only set when something was skipped; titles follow the order of `reports`.
    if (!built.skipped.isEmpty())
        built.plan.note = QStringLiteral("Skipped because still open: ") + built.skipped.join(QStringLiteral(", ")) + u'.';
    return built;
}

Built extensions(const QList<PrivExtension>& chosen, const QSet<PrivBrowser>& running, const IsRunning& isRunning)
{
    Built built{planTitled(QStringLiteral("Browser extensions")), {}};
    // Unlike browserData, this note is always set.
    built.plan.note = QStringLiteral("Make sure the browser stays closed while extensions are removed.");
    QSet<PrivBrowser> blocked;
    for (const PrivExtension& extension : chosen) {
        if (running.contains(extension.browser)) {
            blocked.insert(extension.browser);
            continue;
        }
        built.plan.items.append(browserItem(extension.location, extension.size, extensionReason(extension),
                                            extension.browser, isRunning, built.late));
    }
    // Going through a set and sorted titles lists each blocked browser once, however many of its
    // extensions were chosen.
    built.skipped = titles(blocked, true);
    return built;
}

RemovalPlan listPlan(const QString& title, const QList<PrivListFile>& chosen, const QString& reasonTail)
{
    RemovalPlan plan = planTitled(title);
    for (const PrivListFile& file : chosen)
        plan.items.append(listItem(file, file.label + reasonTail));
    return plan;
}

RemovalPlan recentItems(const QList<PrivListFile>& chosen)
{
    return listPlan(QStringLiteral("Recent items"), chosen,
                    PlatformWords::recentItemsReason());
}

RemovalPlan shellHistory(const QList<PrivListFile>& chosen)
{
    return listPlan(QStringLiteral("Shell history"), chosen,
                    QStringLiteral(": commands you typed in Terminal. After removal, the up-arrow and Ctrl-R history "
                                   "starts empty. A shell that is still open may write its history back when it "
                                   "exits."));
}

} // namespace PrivacyPlans

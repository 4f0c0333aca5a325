/*
 * Turns the model's counts and check outcomes into the App Updater's sentences. Each half of a
 * check, apps and Homebrew, is first reduced to a Half (an outcome and a clause), and nothingFound
 * joins the two so a part that was absent or failed is never reported as up to date. The remaining
 * functions are separate formatters for progress, upgrade confirmations, unused apps and release
 * versions.
 */
#include "updater/UpdaterTexts.h"

#include "platform/desktop/PlatformWords.h"
#include "util/Text.h"

#include <QStringList>

namespace UpdaterTexts {

namespace {

QString plural(qsizetype count, const QString& noun)
{
    // The noun gets an "s" for every count but 1, so 0 reads "0 updates" and 1 reads "1 update".
    return QStringLiteral("%1 %2%3").arg(count).arg(noun, count == 1 ? QString() : QStringLiteral("s"));
}

// One half of a check as the sentence tells it: checked, not there, or failed, with
// the clause that says which.
struct Half
{
    Outcome state = Outcome::checked;
    QString clause;
};

Half appsHalf(Checked::Apps apps)
{
    using Apps = Checked::Apps;
    switch (apps) {
    case Apps::none:
        return {Outcome::absent, PlatformWords::noAppsToCheck()};
    case Apps::feedless:
        return {Outcome::absent, QStringLiteral("none of your apps has an update feed")};
    case Apps::failed:
        return {Outcome::failed, QStringLiteral("your apps' update feeds couldn't be checked")};
    case Apps::answered:
        break;
    }
    // An answered half has no clause: the default Half is checked with empty text, which
    // nothingFound never prints.
    return {};
}

Half homebrewHalf(Checked::Homebrew homebrew)
{
    using Homebrew = Checked::Homebrew;
    switch (homebrew) {
    case Homebrew::missing:
        return {Outcome::absent, QStringLiteral("Homebrew isn't installed")};
    case Homebrew::failed:
        return {Outcome::failed, QStringLiteral("Homebrew couldn't be checked")};
    case Homebrew::answered:
        break;
    }
    return {};
}

// The sentence when nothing was found: a success only for what was checked, and the
// part that was not there, or did not answer, said as such.
QString nothingFound(const Checked& checked)
{
    const Half apps = appsHalf(checked.apps);
    const Half homebrew = homebrewHalf(checked.homebrew);
    if (apps.state == Outcome::checked && homebrew.state == Outcome::checked)
        return QStringLiteral("Everything checkable is up to date.");
    // Example: apps answered and Homebrew missing gives "No updates found in your apps. Nothing
    // else to check: Homebrew isn't installed."
    if (apps.state == Outcome::checked) {
        return (homebrew.state == Outcome::absent
                    ? QStringLiteral("No updates found in your apps. Nothing else to check: %1.")
                    : QStringLiteral("No updates found; %1."))
            .arg(homebrew.clause);
    }
    if (homebrew.state == Outcome::checked) {
        return (apps.state == Outcome::absent ? QStringLiteral("Homebrew is up to date. Nothing else to check: %1.")
                                              : QStringLiteral("Homebrew is up to date; %1."))
            .arg(apps.clause);
    }
    // Here neither half was checked; "Nothing to check" only when both were absent, "Nothing
    // checked" as soon as either failed.
    const bool nothingThere = apps.state == Outcome::absent && homebrew.state == Outcome::absent;
    return (nothingThere ? QStringLiteral("Nothing to check: %1, and %2.") : QStringLiteral("Nothing checked: %1, and %2."))
        .arg(apps.clause, homebrew.clause);
}

} // namespace

Checked::Apps appsChecked(const QList<UpdaterApp>& apps)
{
    if (apps.isEmpty())
        return Checked::Apps::none;
    bool withFeed = false;
    for (const UpdaterApp& app : apps) {
        // One answered feed is enough, so the loop stops at the first; until then it notes whether
        // any app had a feed, which tells failed feeds apart from no feeds at all.
        if (app.feedAnswered())
            return Checked::Apps::answered;
        withFeed = withFeed || app.source.kind == UpdaterApp::Source::Kind::sparkle;
    }
    return withFeed ? Checked::Apps::failed : Checked::Apps::feedless;
}

QString subtitle(const Checked& checked, std::optional<QDateTime> lastChecked, const QDateTime& now)
{
    // Any update replaces the whole nothing-found sentence: 3 gives "3 updates available."
    QString sentence = checked.updates > 0
                           ? plural(checked.updates, QStringLiteral("update")) + QStringLiteral(" available.")
                           : nothingFound(checked);
    // The time part is added only when a last check is known.
    if (lastChecked)
        sentence += QStringLiteral(" Last checked ") + relativeDate(lastChecked, now) + u'.';
    return sentence;
}

Note noUpdates(Checked::Apps apps, bool searching)
{
    if (apps == Checked::Apps::answered) {
        return {Outcome::checked, searching ? QStringLiteral("No matching apps with updates.")
                                            : QStringLiteral("No updates found in your apps' update feeds.")};
    }
    const Half half = appsHalf(apps);
    // The subtitle's clause is reused, capitalised and closed with a period: "none of your apps
    // has an update feed" becomes "None of your apps has an update feed."
    return {half.state, half.clause.first(1).toUpper() + half.clause.mid(1) + u'.'};
}

QString scanningDetail(int checked, int total, const QString& currentName)
{
    // Before the count is known (a total of 0 or less) the line is only the current step's name.
    if (total < 1)
        return currentName;
    return QStringLiteral("Checked %1 of %2 · %3").arg(checked).arg(total).arg(currentName);
}

QString upgradeTitle(const QList<BrewItem>& items)
{
    if (items.size() == 1)
        return QStringLiteral("Upgrade %1 with Homebrew?").arg(items.first().name);
    return QStringLiteral("Upgrade %1 items with Homebrew?").arg(items.size());
}

QString upgradeMessage(const QList<BrewItem>& items)
{
    QStringList lines;
    for (const BrewItem& item : items) {
        lines << QStringLiteral("%1 (%2): %3 → %4")
                     .arg(item.name, BrewItem::rawValue(item.kind).toLower(), item.installed, item.current);
    }
    return lines.join(u'\n');
}

QString unusedHeadline(qsizetype count)
{
    return plural(count, QStringLiteral("app")) + QStringLiteral(" not opened in 180+ days");
}

QString unusedNames(const QList<UpdaterApp>& apps)
{
    QStringList names;
    // mid(0, 5) takes at most five names, fewer for a shorter list; the ellipsis is added only
    // when a sixth exists.
    for (const UpdaterApp& app : apps.mid(0, 5))
        names << app.name;
    return names.join(QStringLiteral(", ")) + (apps.size() > 5 ? QStringLiteral("…") : QString());
}

QString newVersion(const AppcastItem& item)
{
    // The short version wins when present; with neither version set the text is "?".
    return item.shortVersion.value_or(item.version.value_or(QStringLiteral("?")));
}

} // namespace UpdaterTexts

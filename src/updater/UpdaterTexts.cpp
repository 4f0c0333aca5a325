#include "updater/UpdaterTexts.h"

#include "platform/PlatformWords.h"
#include "util/Text.h"

#include <QStringList>

namespace UpdaterTexts {

namespace {

QString plural(qsizetype count, const QString& noun)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(noun, count == 1 ? QString() : QStringLiteral("s"));
}

// The sentence when nothing was found: a success only for what was checked, and the
// part that was not there, or did not answer, said as such.
QString nothingFound(const Checked& checked)
{
    using Homebrew = Checked::Homebrew;
    const QString noApps = PlatformWords::noAppsToCheck();
    const QString noHomebrew = QStringLiteral("Homebrew isn't installed");
    const QString homebrewFailed = QStringLiteral("Homebrew couldn't be checked");
    if (checked.appsFound) {
        switch (checked.homebrew) {
        case Homebrew::answered:
            return QStringLiteral("Everything checkable is up to date.");
        case Homebrew::missing:
            return QStringLiteral("No updates found in your apps. Nothing else to check: %1.").arg(noHomebrew);
        case Homebrew::failed:
            return QStringLiteral("No updates found; %1.").arg(homebrewFailed);
        }
    }
    switch (checked.homebrew) {
    case Homebrew::answered:
        return QStringLiteral("Homebrew is up to date. Nothing else to check: %1.").arg(noApps);
    case Homebrew::missing:
        return QStringLiteral("Nothing to check: %1, and %2.").arg(noApps, noHomebrew);
    case Homebrew::failed:
        break;
    }
    return QStringLiteral("Nothing checked: %1, and %2.").arg(noApps, homebrewFailed);
}

} // namespace

QString subtitle(const Checked& checked, std::optional<QDateTime> lastChecked, const QDateTime& now)
{
    QString sentence = checked.updates > 0
                           ? plural(checked.updates, QStringLiteral("update")) + QStringLiteral(" available.")
                           : nothingFound(checked);
    if (lastChecked)
        sentence += QStringLiteral(" Last checked ") + relativeDate(lastChecked, now) + u'.';
    return sentence;
}

QString scanningDetail(int checked, int total, const QString& currentName)
{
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
    for (const UpdaterApp& app : apps.mid(0, 5))
        names << app.name;
    return names.join(QStringLiteral(", ")) + (apps.size() > 5 ? QStringLiteral("…") : QString());
}

QString newVersion(const AppcastItem& item)
{
    return item.shortVersion.value_or(item.version.value_or(QStringLiteral("?")));
}

} // namespace UpdaterTexts

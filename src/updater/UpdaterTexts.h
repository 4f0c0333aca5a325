#pragma once

#include "updater/BrewItem.h"
#include "updater/UpdaterApp.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The sentences of the App Updater screen, from the model's figures.
namespace UpdaterTexts {

// What a check had to look at, and what it found.
struct Checked
{
    enum class Homebrew {
        missing,  // not installed
        answered, // it said which packages are outdated
        failed,   // a query gave no answer
    };

    qsizetype updates = 0;  // apps with a newer release, and outdated packages
    bool appsFound = false; // the app folders hold an app
    Homebrew homebrew = Homebrew::answered;
};

// "3 updates available. Last checked 2 minutes ago." With nothing found, what there
// was to check: "Everything checkable is up to date." only when the apps and Homebrew
// were both there and answered; else "Nothing to check: no AppImages in your app
// folders, and Homebrew isn't installed.", "No updates found; Homebrew couldn't be
// checked." and the like (a query that gave no answer is no word of being up to date).
QString subtitle(const Checked& checked, std::optional<QDateTime> lastChecked, const QDateTime& now);

// The progress line: the step alone until the count is known, then "Checked 3 of 12 · Name".
QString scanningDetail(int checked, int total, const QString& currentName);

// "Upgrade firefox with Homebrew?" / "Upgrade 2 items with Homebrew?"
QString upgradeTitle(const QList<BrewItem>& items);
// One line per package: "wget (formula): 1.0 → 1.1".
QString upgradeMessage(const QList<BrewItem>& items);

// "6 apps not opened in 180+ days" and the first five names ("…" after them when
// there are more).
QString unusedHeadline(qsizetype count);
QString unusedNames(const QList<UpdaterApp>& apps);

// The new version of a release: its short version, else its version, else "?".
QString newVersion(const AppcastItem& item);

} // namespace UpdaterTexts

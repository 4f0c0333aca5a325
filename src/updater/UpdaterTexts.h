#pragma once

#include "updater/BrewItem.h"
#include "updater/UpdaterApp.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The sentences of the App Updater screen, from the model's figures.
namespace UpdaterTexts {

// How one part of a check ended: it answered, it was not there to check, or it failed.
enum class Outcome { checked, absent, failed };

// What a check had to look at, and what it found.
struct Checked
{
    enum class Apps {
        none,     // the app folders hold no app
        feedless, // no app there has an update feed
        answered, // an app's update feed answered
        failed,   // every update feed failed (offline, an error) or went unread
    };
    enum class Homebrew {
        missing,  // not installed
        answered, // it said which packages are outdated
        failed,   // a query gave no answer
    };

    qsizetype updates = 0; // apps with a newer release, and outdated packages
    Apps apps = Apps::answered;
    Homebrew homebrew = Homebrew::answered;
};

// What the apps listed tell of their half of a check: only an update feed that
// answered checked anything (an App Store app is shown up to date unasked).
Checked::Apps appsChecked(const QList<UpdaterApp>& apps);

// "3 updates available. Last checked 2 minutes ago." With nothing found, what there
// was to check: "Everything checkable is up to date." only when an app's feed and
// Homebrew both answered; else "Nothing to check: no AppImages in your app folders,
// and Homebrew isn't installed.", "No updates found; Homebrew couldn't be checked."
// and the like (a query that gave no answer is no word of being up to date).
QString subtitle(const Checked& checked, std::optional<QDateTime> lastChecked, const QDateTime& now);

// A line of the screen with how the part it tells of ended.
struct Note
{
    Outcome outcome = Outcome::checked;
    QString text;
};

// The updates card's line when no app has an update: the feeds' answer ("No updates
// found in your apps' update feeds.", or "No matching apps with updates." while
// `searching`) only when a feed answered; else what there was to check, as the
// subtitle says it: "None of your apps has an update feed." and the like.
Note noUpdates(Checked::Apps apps, bool searching);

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

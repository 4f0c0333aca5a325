#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The byte-count text used for every size shown: decimal units in the file style
// ("Zero KB", "1 byte", "999 bytes", "1 KB", "12.3 MB", "1.23 GB").
QString formatBytes(qint64 bytes);

// The path with the home folder written "~" (only when the path is home or below it).
QString prettyPath(const QString& path);

// The parts that are known (not empty) joined by `separator`, so that nothing
// unknown leaves a dangling separator or a double blank; empty when none is.
QString joinKnown(const QStringList& parts, const QString& separator);

// A date relative to `now` in full units ("2 days ago", "in 3 hours"); "—" for none.
QString relativeDate(const std::optional<QDateTime>& date,
                     const QDateTime& now = QDateTime::currentDateTime());

// A date as an abbreviated date and hours:minutes in the locale's order and words,
// never with seconds ("14 Dec 2026 20:46" in the C locale, "Dec 14, 2026 8:46 PM"
// in American English).
QString abbreviatedDateTime(const QDateTime& date, const QLocale& locale = QLocale());

// The Finder's order of names: case ignored, runs of digits compared by their value
// ("iOS 9.3" before "iOS 17.2"), in the user's locale (English where that is "C").
// Negative, 0 or positive as `a` sorts before, with or after `b`.
int finderCompare(const QString& a, const QString& b);

// A process-list line split into `count` fields on runs of blanks and tabs, the last
// field taking the rest of the line; nothing when the line is too short.
std::optional<QStringList> splitFields(QStringView line, int count);

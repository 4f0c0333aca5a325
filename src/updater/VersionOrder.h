#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

// One unit of a version text: a run of ASCII digits or a run of letters.
struct VersionToken
{
    enum class Kind { num, str };
    Kind kind = Kind::num;
    QString text; // num: without leading zeros ("0" when only zeros); str: lowercased

    friend bool operator==(const VersionToken&, const VersionToken&) = default;
};

// The tokens of a version text: digit and letter runs, split where one kind turns
// into the other and at every other character ("1.0b12" gives 1, 0, b, 12).
QList<VersionToken> versionTokens(QStringView version);

// The longest version text read from outside. Runs of any length compare without
// overflow, but no release writes a version this long, and one a feed or a bundle
// makes megabytes long would cost seconds and hundreds of megabytes to compare.
inline constexpr qsizetype maxVersionLength = 256;

// versionTokens of a text no longer than maxVersionLength; nothing for a longer one,
// which reads as an unreadable version.
std::optional<QList<VersionToken>> boundedVersionTokens(QStringView version);

// The order of two version texts: less when `a` is older than `b`. A missing token
// is never 0: "1.0" is older than "1.0.0"; a letter suffix is older than none
// ("1.0b1" before "1.0"); numbers of any length compare without overflow.
std::strong_ordering compareVersions(QStringView a, QStringView b);

// The same order over texts already split, for sorting many versions.
std::strong_ordering compareVersions(const QList<VersionToken>& a, const QList<VersionToken>& b);

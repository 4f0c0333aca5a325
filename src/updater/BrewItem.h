#pragma once

#include <QString>

#include <optional>

// One outdated Homebrew cask or formula.
struct BrewItem
{
    enum class Kind { cask, formula };

    QString name;      // the cask token or formula name, as brew reports it
    Kind kind = Kind::formula;
    QString installed; // the installed version or versions
    QString current;   // the newest version brew offers
    bool pinned = false;
    std::optional<QString> appURL; // the installed application a cask was matched to

    // "Cask" or "Formula".
    static QString rawValue(Kind kind);
    // "Cask:NAME" or "Formula:NAME".
    QString id() const { return rawValue(kind) + u':' + name; }
    // An Upgrade can be offered: not pinned, and a name brew takes as a package.
    bool isUpgradable() const;

    friend bool operator==(const BrewItem&, const BrewItem&) = default;
};

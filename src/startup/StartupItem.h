#pragma once

#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

// One startup item found by the scan: a launchd property list or an autostart
// desktop entry, with its label, program, the folder kind it lies in and the
// verdict on it. All fields are fixed when the item is made.
struct StartupItem
{
    // The kind of folder; the raw values are the startup screen's section titles.
    enum class Scope { user, systemAgent, daemon };

    // The judgement of an item. `text` is the signer of `signedBy` and the reason
    // of `suspicious`, empty for the other kinds.
    struct Verdict
    {
        enum Kind { signedBy, suspicious, apple, adhoc, notSigned, missing, managed };
        Kind kind = notSigned;
        QString text;

        static Verdict signedWith(const QString& name) { return {signedBy, name}; }
        static Verdict suspiciousFor(const QString& reason) { return {suspicious, reason}; }
        static Verdict of(Kind kind) { return {kind, {}}; }

        // The text shown for the verdict.
        QString label() const;
        // Suspicious, unsigned and missing items need the user's attention.
        bool isFlagged() const;
        friend bool operator==(const Verdict&, const Verdict&) = default;
    };

    QUuid id = QUuid::createUuid(); // new for every item of every scan
    QString plist;                  // the item's file (property list or desktop entry)
    QString label;
    std::optional<QString> program; // absent when the file names none
    Scope scope = Scope::user;
    Verdict verdict;

    // An autostart desktop entry rather than a launchd property list.
    bool isDesktopEntry() const { return plist.endsWith(QStringLiteral(".desktop")); }
    // An autostart entry of the system's folders: its file is the package's, and
    // removing it hides it for this user only.
    bool isSystemAutostartEntry() const { return scope != Scope::user && isDesktopEntry(); }

    static QString rawValue(Scope scope);
    static std::optional<Scope> scopeFromRawValue(const QString& raw);
};

Q_DECLARE_METATYPE(StartupItem)

#pragma once

#include "privacy/PrivBrowser.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The six kinds of data a browser keeps per profile.
class PrivDataKind
{
    Q_GADGET

public:
    // The enumerators' names are the raw values.
    enum Case { cache, history, cookies, autofill, downloads, sessions };
    Q_ENUM(Case)

    constexpr PrivDataKind() : m_case(cache) {}
    constexpr PrivDataKind(Case c) : m_case(c) {}
    constexpr operator Case() const { return m_case; }

    static const QList<PrivDataKind>& allCases();
    static std::optional<PrivDataKind> fromRawValue(const QString& raw);

    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString title() const;
    QString icon() const;
    // What the kind holds for `browser`, as the review and the card explain it.
    QString note(PrivBrowser browser) const;
    // Firefox's history note for a profile with no bookmark backup yet.
    static QString unbackedBookmarksNote();

private:
    Case m_case;
};

/*
 * Turns a verdict into the text shown for it and maps each scope to and from its section title.
 * scopeFromRawValue is the inverse of rawValue: it tries the scopes in a fixed order and returns
 * the first one whose title matches.
 */
#include "startup/StartupItem.h"

#include "platform/desktop/PlatformWords.h"

#include <array>

namespace {

// The order in which scopeFromRawValue tries the scopes; if two scopes had the same title, the
// earlier one here would win.
constexpr std::array scopes{StartupItem::Scope::user, StartupItem::Scope::systemAgent, StartupItem::Scope::daemon};

} // namespace

QString StartupItem::Verdict::label() const
{
    switch (kind) {
    // Only signedBy and suspicious use `text`: signedBy shows the signer as it is, and suspicious
    // puts the reason after a fixed prefix.
    case signedBy:
        return text;
    case suspicious:
        return QStringLiteral("Suspicious: ") + text;
    case apple:
        return QStringLiteral("Apple");
    case adhoc:
        return QStringLiteral("Ad-hoc signed");
    case notSigned:
        return QStringLiteral("Unsigned");
    case missing:
        return QStringLiteral("Program missing");
    case managed:
        return QStringLiteral("Managed by its app");
    }
    // Reached only for a kind outside the enumerators, which gets an empty label.
    return {};
}

bool StartupItem::Verdict::isFlagged() const
{
    return kind == suspicious || kind == notSigned || kind == missing;
}

QString StartupItem::rawValue(Scope scope)
{
    switch (scope) {
    case Scope::user:
        return PlatformWords::userStartupHeading();
    case Scope::systemAgent:
        return PlatformWords::systemStartupHeading();
    case Scope::daemon:
        return QStringLiteral("System launch daemons");
    }
    return {};
}

std::optional<StartupItem::Scope> StartupItem::scopeFromRawValue(const QString& raw)
{
    for (const Scope scope : scopes) {
        if (rawValue(scope) == raw)
            return scope;
    }
    return std::nullopt;
}

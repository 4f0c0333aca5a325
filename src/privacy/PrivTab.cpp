/*
 * Maps each Privacy tab to its tab-bar label and back; the label doubles as the raw value.
 */
#include "privacy/PrivTab.h"

#include "util/EnumKeys.h"

const QList<PrivTab>& PrivTab::allCases()
{
    static const QList<PrivTab> all = EnumKeys::values<Case, PrivTab>();
    return all;
}

std::optional<PrivTab> PrivTab::fromRawValue(const QString& raw)
{
    // A linear match against the labels, so "Wi-Fi" with a plain hyphen finds nothing; only the
    // U+2011 spelling matches.
    for (const PrivTab tab : allCases()) {
        if (tab.rawValue() == raw)
            return tab;
    }
    return std::nullopt;
}

QString PrivTab::rawValue() const
{
    switch (m_case) {
    case browsers:
        return QStringLiteral("Browsers");
    case extensions:
        return QStringLiteral("Extensions");
    case recent:
        return QStringLiteral("Recent Items");
    case wifi:
        return QStringLiteral("Wi\u2011Fi");
    case permissions:
        return QStringLiteral("Permissions");
    case extras:
        return QStringLiteral("Extras");
    }
    return {};
}

#include "moc_PrivTab.cpp"

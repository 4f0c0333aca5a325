#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The six result tabs of the Privacy screen, in tab-bar order.
class PrivTab
{
    Q_GADGET

public:
    enum Case { browsers, extensions, recent, wifi, permissions, extras };
    Q_ENUM(Case)

    constexpr PrivTab() : m_case(browsers) {}
    constexpr PrivTab(Case c) : m_case(c) {}
    constexpr operator Case() const { return m_case; }

    static const QList<PrivTab>& allCases();
    // Exactly the six labels ("Wi‑Fi" with U+2011); nothing for any other text.
    static std::optional<PrivTab> fromRawValue(const QString& raw);
    // The tab bar's label.
    QString rawValue() const;

private:
    Case m_case;
};

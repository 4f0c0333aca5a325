#pragma once

#include <QHashFunctions>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The web browsers the privacy cleanup knows, with their display names, bundle
// identifiers and the folders the catalogue names for them: the catalogue's eight
// and Chromium, the browser Linux distributions ship themselves.
class PrivBrowser
{
    Q_GADGET

public:
    // The enumerators' names are the raw values.
    enum Case { safari, chrome, chromium, brave, edge, arc, opera, vivaldi, firefox };
    Q_ENUM(Case)

    constexpr PrivBrowser() : m_case(safari) {}
    constexpr PrivBrowser(Case c) : m_case(c) {}
    constexpr operator Case() const { return m_case; }

    // In declaration order: the order of the scan's reports.
    static const QList<PrivBrowser>& allCases();
    // Exactly the nine raw values; nothing for any other text.
    static std::optional<PrivBrowser> fromRawValue(const QString& raw);

    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString title() const;
    QString bundleID() const;
    bool isChromium() const { return m_case != safari && m_case != firefox; }

    // The catalogue's folders, resolved against the home folder.
    QString dataRoot() const;
    QStringList cacheRoots() const;

private:
    Case m_case;
};

inline size_t qHash(PrivBrowser browser, size_t seed = 0)
{
    return ::qHash(static_cast<int>(PrivBrowser::Case(browser)), seed);
}

// A catalogue text turned into a path: "~/x" below the home folder, "/x" as it is,
// anything else appended to the home folder.
QString resolvedPlace(const QString& text);

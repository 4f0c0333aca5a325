/*
 * Gives UpdaterModel's filtered lists. Each app list keeps the apps of m_apps that pass a
 * predicate and the search, then sorts them by name with a case-insensitive QCollator.
 * std::stable_sort keeps the model order for equal names. Brew items list casks first, then by
 * plain scalar order. unusedApps ignores the search and sorts the oldest use first.
 */
#include "updater/UpdaterModel.h"

#include <QCollator>

#include <algorithm>

namespace {

using Kind = UpdaterApp::Status::Kind;

// Empty keeps everything; else the text within the name or the bundle identifier,
// case aside.
bool matches(const UpdaterApp& app, const QString& search)
{
    return search.isEmpty() || app.name.contains(search, Qt::CaseInsensitive)
           || app.bundleID.contains(search, Qt::CaseInsensitive);
}

QList<UpdaterApp> byName(QList<UpdaterApp> apps)
{
    // A default QCollator uses the default locale, so the name order follows its rules.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(apps.begin(), apps.end(),
                     [&](const UpdaterApp& a, const UpdaterApp& b) { return collator.compare(a.name, b.name) < 0; });
    return apps;
}

template<class Keep>
QList<UpdaterApp> kept(const QList<UpdaterApp>& apps, const QString& search, Keep keep)
{
    QList<UpdaterApp> found;
    for (const UpdaterApp& app : apps) {
        if (keep(app) && matches(app, search))
            found << app;
    }
    return byName(std::move(found));
}

// Plain text order: by Unicode scalar values.
bool scalarLess(const QString& a, const QString& b)
{
    // Comparing UCS-4 makes a character outside the Basic Multilingual Plane compare as one
    // scalar, not as two UTF-16 units.
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

} // namespace

QList<UpdaterApp> UpdaterModel::updates() const
{
    return kept(m_apps, m_search, [](const UpdaterApp& app) { return app.status.kind == Kind::update; });
}

QList<UpdaterApp> UpdaterModel::appStoreApps() const
{
    return kept(m_apps, m_search,
                [](const UpdaterApp& app) { return app.source.kind == UpdaterApp::Source::Kind::appStore; });
}

QList<UpdaterApp> UpdaterModel::upToDate() const
{
    // pending and noFeed count as up to date here. App Store apps are left out because
    // appStoreApps lists them.
    return kept(m_apps, m_search, [](const UpdaterApp& app) {
        const Kind kind = app.status.kind;
        return app.source.kind != UpdaterApp::Source::Kind::appStore
               && (kind == Kind::upToDate || kind == Kind::pending || kind == Kind::noFeed);
    });
}

QList<UpdaterApp> UpdaterModel::failed() const
{
    return kept(m_apps, m_search, [](const UpdaterApp& app) { return app.status.kind == Kind::error; });
}

QList<BrewItem> UpdaterModel::visibleBrew() const
{
    QList<BrewItem> found;
    for (const BrewItem& item : m_brewItems) {
        // Brew items match on the name only, ignoring case.
        if (m_search.isEmpty() || item.name.contains(m_search, Qt::CaseInsensitive))
            found << item;
    }
    std::stable_sort(found.begin(), found.end(), [](const BrewItem& a, const BrewItem& b) {
        // Casks sort before every other kind.
        if (a.kind != b.kind)
            return a.kind == BrewItem::Kind::cask;
        return scalarLess(a.name, b.name);
    });
    return found;
}

QList<UpdaterApp> UpdaterModel::unusedApps() const
{
    // 180 calendar days: the same wall-clock time, across a daylight-saving change.
    const QDateTime cutOff = m_clock().addDays(-180);
    QList<UpdaterApp> unused;
    for (const UpdaterApp& app : m_apps) {
        // Apps with no last-use date are never listed.
        if (app.lastUsed && *app.lastUsed < cutOff)
            unused << app;
    }
    std::stable_sort(unused.begin(), unused.end(),
                     [](const UpdaterApp& a, const UpdaterApp& b) { return *a.lastUsed < *b.lastUsed; });
    return unused;
}

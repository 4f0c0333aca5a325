#pragma once

#include "privacy/PrivBrowserReport.h"
#include "privacy/PrivExtension.h"
#include "privacy/PrivListFile.h"
#include "removal/RemovalOutcome.h"
#include "removal/RemovalPlan.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

// The removal plans of the privacy cleanup and the texts of their outcomes.
namespace PrivacyPlans {

// Asked off the main thread, just before an item of a browser is removed.
using IsRunning = std::function<bool(PrivBrowser)>;

// The browsers an item's check found open at removal time; any thread.
class OpenAtRemoval
{
public:
    void add(PrivBrowser browser, const QString& path);
    QSet<PrivBrowser> browsers() const;
    QSet<QString> paths() const;

private:
    mutable std::mutex m_mutex;
    QSet<PrivBrowser> m_browsers;
    QSet<QString> m_paths;
};

struct Built
{
    RemovalPlan plan;
    QStringList skipped; // browser titles left out because they run
    std::shared_ptr<OpenAtRemoval> late = std::make_shared<OpenAtRemoval>();
};

// "Removed N item(s), SIZE." and, when some failed, how many.
QString describe(const RemovalOutcome& outcome);
// `outcome` without the failures of items kept because their browser was open.
RemovalOutcome withoutLate(RemovalOutcome outcome, const OpenAtRemoval& late);

Built browserData(const QList<PrivBrowserReport>& reports, const QSet<PrivBrowser>& running, const IsRunning& isRunning);
Built extensions(const QList<PrivExtension>& chosen, const QSet<PrivBrowser>& running, const IsRunning& isRunning);
RemovalPlan recentItems(const QList<PrivListFile>& chosen);
RemovalPlan shellHistory(const QList<PrivListFile>& chosen);

// The titles of `browsers`, in catalogue order, or sorted as text.
QStringList titles(const QSet<PrivBrowser>& browsers, bool sorted);

} // namespace PrivacyPlans

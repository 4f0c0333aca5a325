#include "updater/UpdaterModel.h"

#include "util/Pools.h"

void UpdaterModel::upgrade(const QList<BrewItem>& items)
{
    if (m_brewRunning || items.isEmpty())
        return;
    // A name the package-name check refuses is never handed to brew: its row
    // is not marked as upgrading, and the log says why.
    QSet<QString> ids;
    QStringList casks;
    QStringList formulae;
    QStringList skipped;
    for (const BrewItem& item : items) {
        if (!Brew::isPackageName(item.name)) {
            skipped << QStringLiteral("✗ skipped %1 (not a package name)\n").arg(item.name);
            continue;
        }
        ids.insert(item.id());
        (item.kind == BrewItem::Kind::cask ? casks : formulae) << item.name;
    }
    setRunning(true, ids);
    for (const QString& line : std::as_const(skipped))
        appendLine(line);
    QList<QStringList> commands;
    if (!casks.isEmpty())
        commands << QStringList{QStringLiteral("upgrade"), QStringLiteral("--cask"), QStringLiteral("--greedy")} + casks;
    if (!formulae.isEmpty())
        commands << QStringList{QStringLiteral("upgrade")} + formulae;
    runUpgrade(commands);
}

// The commands run one after the other in one task on the app's pool, which no
// job runner waits for: an upgrade is not stopped by leaving the screen, only by
// Stop (the app waits for it when it quits).
void UpdaterModel::runUpgrade(const QList<QStringList>& commands)
{
    m_pools.scans().start([this, link = m_upgradeLink, generation = m_upgradeGeneration, stream = m_services.stream,
                 commands] {
        // `this` is touched only on the main thread, through the link, while it lives.
        for (const QStringList& args : commands) {
            auto stop = std::make_shared<ToolStop>();
            link->post(generation, [this, args, stop] { commandStarted(args, stop); });
            const int status = stream(args, stop, [&](const QString& chunk) {
                link->post(generation, [this, chunk] { appendLog(chunk); });
            });
            link->post(generation, [this, status] { commandEnded(status); });
        }
        link->post(generation, [this] {
            setRunning(false, {});
            refreshBrew(false);
        });
    });
}

void UpdaterModel::commandStarted(const QStringList& args, const std::shared_ptr<ToolStop>& stop)
{
    appendLine(QStringLiteral("$ brew ") + args.join(u' ') + u'\n');
    m_brewStop = stop;
}

void UpdaterModel::commandEnded(int status)
{
    m_brewStop.reset();
    appendLine(status == 0 ? QStringLiteral("✓ Finished\n\n") : QStringLiteral("✗ brew exited with status %1\n\n").arg(status));
}

void UpdaterModel::stopUpgrade()
{
    if (m_brewStop)
        m_brewStop->request();
    appendLine(QStringLiteral("Stopping…\n"));
}

// The tool's output may stop mid-line; a line of our own starts a line of its own.
void UpdaterModel::appendLine(const QString& line)
{
    const QString& log = m_log.text();
    appendLog(log.isEmpty() || log.endsWith(u'\n') ? line : u'\n' + line);
}

void UpdaterModel::appendLog(const QString& text)
{
    if (text.isEmpty())
        return;
    if (m_log.append(text))
        emit brewLogChanged();
    else
        emit brewLogAppended(text);
}

void UpdaterModel::clearLog()
{
    m_log.clear();
    emit brewLogChanged();
}

void UpdaterModel::setRunning(bool running, const QSet<QString>& ids)
{
    m_brewRunning = running;
    m_upgradingIDs = ids;
    emit brewRunningChanged();
}

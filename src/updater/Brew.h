#pragma once

#include "platform/processes/ToolEnd.h"
#include "platform/processes/ToolStop.h"
#include "updater/BrewItem.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QThreadPool;

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The Homebrew tool (found and set up by platform's Homebrew) and what it says
// about outdated packages. Keeps nothing between calls. Everything that runs brew
// blocks its thread: never the main thread.
namespace Brew {

using namespace std::chrono_literals;

// How long one query may take; a query that takes longer is a failed read.
inline constexpr std::chrono::milliseconds kQueryTimeout = 120s;

// A name brew may be given as a package: letters, digits and @+._/- only, not
// starting with "-" (which brew would read as an option).
bool isPackageName(const QString& name);

struct Capture
{
    QByteArray output; // standard output only
    ToolEnd end = ToolEnd::notStarted(QStringLiteral("Homebrew not found"));
};

// One query: standard output kept, standard error dropped.
Capture capture(const QStringList& args, std::chrono::milliseconds timeout = kQueryTimeout);

// One command with its output (standard output and error) handed to `onOutput`
// as it arrives, on this thread; runs until it ends or `stop` is requested (or
// hangs for hours). Returns the status as the system reports it: the exit code, or
// the number of the signal that ended it (SIGTERM after a stop); -1 when it could
// not run: "Homebrew not found." or "Could not start brew: REASON" is handed over.
int stream(const QStringList& args, const std::shared_ptr<ToolStop>& stop,
           const std::function<void(const QString&)>& onOutput);

struct Outdated
{
    QList<BrewItem> items;        // casks first, then formulae
    std::optional<QString> error; // one line
};

// The outdated casks (greedy) and formulae: the two queries run side by side, the
// second on a thread of `helpers` (one after the other without). A query that gave
// no answer, or one that does not read, is named in `error` with why, in one line.
Outdated outdated(std::chrono::milliseconds timeout = kQueryTimeout, QThreadPool* helpers = nullptr);

// The application bundle names and bundle identifiers each cask installs.
struct CaskApps
{
    QStringList apps;      // bundle names ("Foo.app")
    QStringList bundleIDs; // from "quit" of "uninstall" and "zap"
    friend bool operator==(const CaskApps&, const CaskApps&) = default;
};
using CaskAppMap = QHash<QString, CaskApps>;

// What `brew info --cask` says of `tokens`; empty without running brew for none.
CaskAppMap caskApps(const QStringList& tokens, std::chrono::milliseconds timeout = kQueryTimeout);

// The readers of brew's JSON (version 2), for recorded output. Text before the
// first "{" is skipped.
std::optional<QList<BrewItem>> readOutdated(const QByteArray& output, BrewItem::Kind kind);
CaskAppMap readCaskApps(const QByteArray& output);

} // namespace Brew

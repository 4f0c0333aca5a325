#include "updater/Brew.h"

#include "platform/Homebrew.h"
#include "platform/ToolRunner.h"

#include <QRegularExpression>

namespace Brew {

namespace {

using namespace std::chrono_literals;

// An upgrade runs until it ends or is stopped; this bound is for one that hangs.
constexpr auto kUpgradeLimit = 6h;

std::optional<QString> readFailure(const char* command, const Capture& capture)
{
    if (capture.status == 0 && !capture.timedOut)
        return QStringLiteral("brew %1 gave unreadable output").arg(QLatin1String(command));
    return QStringLiteral("brew %1 failed (exit %2)").arg(QLatin1String(command)).arg(capture.status);
}

} // namespace

bool isPackageName(const QString& name)
{
    static const QRegularExpression allowed(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9@+._/-]+")));
    return !name.startsWith(u'-') && allowed.match(name).hasMatch();
}

Capture capture(const QStringList& args, std::chrono::milliseconds timeout)
{
    const std::optional<QString> tool = Homebrew::path();
    if (!tool)
        return {};
    const ToolRunner::Result result = ToolRunner::run({
        .program = *tool,
        .arguments = args,
        .timeout = ToolRunner::Timeout::after(timeout),
        .channels = ToolRunner::Channels::StdoutOnly,
        .environment = Homebrew::environment(),
    });
    if (!result.started())
        return {};
    return {result.reportedStatus(), result.output.toUtf8(), result.timedOut};
}

int stream(const QStringList& args, const std::shared_ptr<ToolStop>& stop,
           const std::function<void(const QString&)>& onOutput)
{
    const std::optional<QString> tool = Homebrew::path();
    if (!tool) {
        onOutput(QStringLiteral("Homebrew not found.\n"));
        return -1;
    }
    ToolRunner::Command command{
        .program = *tool,
        .arguments = args,
        .timeout = ToolRunner::Timeout::after(kUpgradeLimit), // or until it is stopped
        .channels = ToolRunner::Channels::Merged,
        .environment = Homebrew::environment(),
        .stop = stop,
    };
    command.onOutput = onOutput;
    command.keepOutput = false;
    const ToolRunner::Result result = ToolRunner::run(command);
    if (!result.started()) {
        onOutput(QStringLiteral("Could not start brew: ") + result.failure + u'\n');
        return -1;
    }
    return result.reportedStatus();
}

Outdated outdated(std::chrono::milliseconds timeout)
{
    const Capture casks = capture({QStringLiteral("outdated"), QStringLiteral("--cask"), QStringLiteral("--greedy"),
                                   QStringLiteral("--json=v2")},
                                  timeout);
    const Capture formulae =
        capture({QStringLiteral("outdated"), QStringLiteral("--formula"), QStringLiteral("--json=v2")}, timeout);

    // A query that ran out of time is a failed read, whatever it printed.
    const auto read = [](const Capture& capture, BrewItem::Kind kind) {
        return capture.timedOut ? std::nullopt : readOutdated(capture.output, kind);
    };
    const std::optional<QList<BrewItem>> caskItems = read(casks, BrewItem::Kind::cask);
    const std::optional<QList<BrewItem>> formulaItems = read(formulae, BrewItem::Kind::formula);

    Outdated result;
    result.items = caskItems.value_or(QList<BrewItem>()) + formulaItems.value_or(QList<BrewItem>());
    QStringList errors;
    if (!caskItems)
        errors << *readFailure("outdated --cask", casks);
    if (!formulaItems)
        errors << *readFailure("outdated --formula", formulae);
    if (!errors.isEmpty())
        result.error = errors.join(QStringLiteral("; "));
    return result;
}

CaskAppMap caskApps(const QStringList& tokens, std::chrono::milliseconds timeout)
{
    QStringList names;
    for (const QString& token : tokens) {
        if (isPackageName(token))
            names << token;
    }
    if (names.isEmpty())
        return {};
    const Capture info =
        capture(QStringList{QStringLiteral("info"), QStringLiteral("--cask"), QStringLiteral("--json=v2")} + names,
                timeout);
    return info.timedOut ? CaskAppMap() : readCaskApps(info.output);
}

} // namespace Brew

/*
 * Runs the Homebrew tool through ToolRunner in two ways: a query whose standard output is kept for
 * the JSON readers, or a long command whose merged output streams to a callback. Each call looks
 * up the tool first and reports when it is absent instead of running. outdated runs the cask and
 * formula queries side by side and merges their items and failures.
 */
#include "updater/Brew.h"

#include "platform/processes/Homebrew.h"
#include "platform/processes/SideBySide.h"
#include "platform/processes/ToolRunner.h"

#include <QRegularExpression>

namespace Brew {

namespace {

using namespace std::chrono_literals;

// An upgrade runs until it ends or is stopped; this bound is for one that hangs.
constexpr auto kUpgradeLimit = 6h;

// A query's items, when it answered and its answer reads; a status is no failure
// while the output reads, but the output of a query that was ended is never read.
std::optional<QList<BrewItem>> answer(const Capture& capture, BrewItem::Kind kind)
{
    return capture.end.answered() ? readOutdated(capture.output, kind) : std::nullopt;
}

} // namespace

bool isPackageName(const QString& name)
{
    // Anchored, so the whole name must be made of these characters; an empty name fails, since +
    // needs at least one.
    static const QRegularExpression allowed(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9@+._/-]+")));
    return !name.startsWith(u'-') && allowed.match(name).hasMatch();
}

Capture capture(const QStringList& args, std::chrono::milliseconds timeout)
{
    const std::optional<QString> tool = Homebrew::path();
    // Without the tool, the default Capture is returned, whose end says Homebrew was not found.
    if (!tool)
        return {};
    const ToolRunner::Result result = ToolRunner::run({
        .program = *tool,
        .arguments = args,
        .timeout = ToolRunner::Timeout::after(timeout),
        .channels = ToolRunner::Channels::StdoutOnly,
        .environment = Homebrew::environment(),
    });
    // The runner's text output goes back to UTF-8 bytes, the form the JSON readers take.
    return {result.output.toUtf8(), ToolEnd::of(result)};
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
    // Output goes only to onOutput; the result gathers none of it over a run of up to six hours.
    command.keepOutput = false;
    const ToolRunner::Result result = ToolRunner::run(command);
    if (!result.started()) {
        onOutput(QStringLiteral("Could not start brew: ") + result.failure + u'\n');
        return -1;
    }
    return result.reportedStatus();
}

Outdated outdated(std::chrono::milliseconds timeout, QThreadPool* helpers)
{
    Capture casks;
    Capture formulae;
    {
        // The started job writes formulae and is read only after this block ends; meanwhile the
        // cask query runs on this thread.
        SideBySide queries(helpers);
        queries.start([&] {
            formulae = capture({QStringLiteral("outdated"), QStringLiteral("--formula"), QStringLiteral("--json=v2")},
                               timeout);
        });
        casks = capture({QStringLiteral("outdated"), QStringLiteral("--cask"), QStringLiteral("--greedy"),
                         QStringLiteral("--json=v2")},
                        timeout);
    }
    const std::optional<QList<BrewItem>> caskItems = answer(casks, BrewItem::Kind::cask);
    const std::optional<QList<BrewItem>> formulaItems = answer(formulae, BrewItem::Kind::formula);

    Outdated result;
    // Casks come first, then formulae; a failed query adds no items but leaves the other query's
    // items.
    result.items = caskItems.value_or(QList<BrewItem>()) + formulaItems.value_or(QList<BrewItem>());
    QStringList errors;
    if (!caskItems)
        errors << casks.end.failure(QStringLiteral("brew outdated --cask"));
    if (!formulaItems)
        errors << formulae.end.failure(QStringLiteral("brew outdated --formula"));
    // When both queries fail, their reasons join with "; " so the error stays one line.
    if (!errors.isEmpty())
        result.error = errors.join(QStringLiteral("; "));
    return result;
}

CaskAppMap caskApps(const QStringList& tokens, std::chrono::milliseconds timeout)
{
    QStringList names;
    // Tokens brew would read as options, or that hold other characters, are dropped rather than
    // passed on.
    for (const QString& token : tokens) {
        if (isPackageName(token))
            names << token;
    }
    // When no token is left, brew is not run and the map is empty.
    if (names.isEmpty())
        return {};
    const Capture info =
        capture(QStringList{QStringLiteral("info"), QStringLiteral("--cask"), QStringLiteral("--json=v2")} + names,
                timeout);
    // A query without an answer gives an empty map, as does output that does not read.
    return info.end.answered() ? readCaskApps(info.output) : CaskAppMap();
}

} // namespace Brew

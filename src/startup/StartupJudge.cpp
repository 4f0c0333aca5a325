#include "startup/StartupJudge.h"

#include "platform/files/Paths.h"
#include "platform/processes/ProgramSearch.h"
#include "startup/InterpreterArguments.h"
#include "startup/Interpreters.h"
#include "startup/LaunchWrappers.h"

#include <QFileInfo>

#include <algorithm>

namespace {

using Verdict = StartupItem::Verdict;

// Wrappers looked through, at most, before an item counts as unreadable: no real
// command line nests more than a few.
constexpr int kMaxWrappers = 16;

std::optional<Verdict> adwareVerdict(const QString& label, const std::optional<QString>& program)
{
    const QString text = (label + u' ' + program.value_or(QString())).toLower();
    for (const QString& hint : StartupJudge::adwareHints()) {
        if (text.contains(hint))
            return Verdict::suspiciousFor(QStringLiteral("matches ") + hint + QStringLiteral(" adware"));
    }
    return std::nullopt;
}

// What a program answers to: the name it was called by and the name of the file its
// links and alternatives lead to. busybox runs the applet its first element names
// (its argv[0], or the argument after "busybox").
struct Invocation
{
    QStringList names;
    std::optional<QStringList> args;
};

Invocation invocationOf(const QString& program, const std::optional<QStringList>& args)
{
    static const QString busybox = QStringLiteral("busybox");
    const QString called = QFileInfo(program).fileName();
    const QString file = QFileInfo(ProgramSearch::finalFile(program)).fileName();
    if (called != busybox && file != busybox)
        return {{called, file}, args};
    const QString argv0 = args && !args->isEmpty() ? QFileInfo(args->first()).fileName() : called;
    if (argv0 != busybox)
        return {{argv0}, args};
    if (!args || args->size() < 2)
        return {{busybox}, args};
    return {{args->at(1)}, args->mid(1)};
}

// What the item finally runs once the launch wrappers are looked through.
struct Launched
{
    QString program;
    Invocation invocation;
    bool unaccounted = false; // wrapped deeper than anything real, or through env setting what loads code
};

Launched lookThrough(const QString& program, const std::optional<QStringList>& args, StartupJudge::Line line)
{
    Launched launched{program, invocationOf(program, args)};
    for (int depth = 0; launched.invocation.args; ++depth) {
        const QStringList& names = launched.invocation.names;
        const auto wrapper = std::find_if(names.begin(), names.end(), LaunchWrappers::isWrapper);
        if (wrapper == names.end())
            break;
        const std::optional<LaunchWrappers::Command> command = LaunchWrappers::wrapped(*wrapper, *launched.invocation.args);
        if (!command)
            break;
        const bool trusted = line == StartupJudge::Line::package;
        if (depth == kMaxWrappers || (!trusted && (command->loadsCode || command->unreadable))) {
            launched.unaccounted = true;
            return launched;
        }
        const QString next = StartupJudge::programPath(command->command.first());
        launched = {next, invocationOf(next, command->command)};
    }
    return launched;
}

// The interpreter family a program belongs to, by any of its names.
const Interpreters::Family* interpreterFamily(const Invocation& invocation)
{
    for (const QString& name : invocation.names) {
        if (const Interpreters::Family* family = Interpreters::familyOf(name))
            return family;
    }
    return nullptr;
}

} // namespace

QString StartupJudge::programPath(const QString& program)
{
    if (program.startsWith(QStringLiteral("~/")))
        return Paths::homeExpanded(program);
    return ProgramSearch::resolve(program).value_or(program);
}

const QStringList& StartupJudge::adwareHints()
{
    static const QStringList hints{
        QStringLiteral("genieo"),     QStringLiteral("pirrit"),      QStringLiteral("bundlore"),
        QStringLiteral("shlayer"),    QStringLiteral("vsearch"),     QStringLiteral("crossrider"),
        QStringLiteral("adload"),     QStringLiteral("mughthesec"),  QStringLiteral("spigot"),
        QStringLiteral("installcore"), QStringLiteral("conduit"),    QStringLiteral("searchmine"),
        QStringLiteral("operatormac"), QStringLiteral("mapsfrommac"), QStringLiteral("searchbaron"),
        QStringLiteral("chumsearch"), QStringLiteral("safefinder"),
    };
    return hints;
}

const QSet<QString>& StartupJudge::interpreters()
{
    static const QSet<QString> names{
        QStringLiteral("sh"),   QStringLiteral("bash"),    QStringLiteral("zsh"),
        QStringLiteral("python"), QStringLiteral("python3"), QStringLiteral("perl"),
        QStringLiteral("ruby"), QStringLiteral("osascript"), QStringLiteral("node"),
    };
    return names;
}

// The name and script checks come before the signature, so that no signer, however
// official its name, can vouch for an adware item or a hidden script; nor does a
// launch wrapper (env, nohup, nice …) vouch for anything: the rules apply to the
// program it starts. An interpreter's signature vouches for the interpreter alone:
// what it is told to run is judged for itself, and what cannot be accounted for
// (code given inline, a relative script, an option the table does not know, a
// variable that makes it load code) is vouched for by nobody.
Verdict StartupJudge::judge(const QString& label, const std::optional<QString>& program,
                            const std::optional<QStringList>& args, bool managed,
                            const CodeSignature::Provider& signatures, Line line)
{
    if (const std::optional<Verdict> adware = adwareVerdict(label, program))
        return *adware;
    if (!program)
        return Verdict::of(managed ? Verdict::managed : Verdict::missing);
    if (!ProgramSearch::exists(*program))
        return Verdict::of(Verdict::missing);

    const Launched launched = lookThrough(*program, args, line);
    if (launched.unaccounted)
        return Verdict::of(Verdict::notSigned);
    if (launched.program != *program) {
        if (const std::optional<Verdict> adware = adwareVerdict(label, launched.program))
            return *adware;
        if (!ProgramSearch::exists(launched.program))
            return Verdict::of(Verdict::missing);
    }
    const std::optional<QStringList>& launchedArgs = launched.invocation.args;
    const Interpreters::Family* family = interpreterFamily(launched.invocation);
    if (line == Line::user && family && launchedArgs && launchedArgs->size() > 1) {
        const InterpreterArguments::Reading run = InterpreterArguments::read(family->grammar, *launchedArgs);
        if (run.kind == InterpreterArguments::Reading::unaccounted)
            return Verdict::of(Verdict::notSigned);
        if (run.kind == InterpreterArguments::Reading::script) {
            if (QFileInfo(run.path).fileName().startsWith(u'.'))
                return Verdict::suspiciousFor(QStringLiteral("hidden script"));
            return signature(run.path, signatures);
        }
    }
    return signature(launched.program, signatures);
}

Verdict StartupJudge::signature(const QString& path, const CodeSignature::Provider& signatures)
{
    const CodeSignature::Facts facts = signatures.facts(path);
    // Code that is not signed, and a signature that fails validation, both read "Unsigned".
    if (!facts.hasCode || facts.validity != 0)
        return Verdict::of(Verdict::notSigned);
    if (facts.certificateCount == 0)
        return Verdict::of(Verdict::adhoc);
    const QString summary = facts.subjectSummary.value_or(QStringLiteral("Signed"));
    if (summary.startsWith(QStringLiteral("Software Signing"))
        || summary.contains(QStringLiteral("Apple Mac OS Application Signing")))
        return Verdict::of(Verdict::apple);
    return Verdict::signedWith(QString(summary).remove(QStringLiteral("Developer ID Application: ")));
}

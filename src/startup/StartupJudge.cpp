#include "startup/StartupJudge.h"

#include "platform/files/Paths.h"
#include "platform/processes/ProgramSearch.h"
#include "startup/LaunchWrappers.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

using Verdict = StartupItem::Verdict;

// Wrappers looked through, at most, before an item counts as unreadable: no real
// command line nests more than a few.
constexpr int kMaxWrappers = 16;

QString homeExpanded(const QString& text)
{
    return text.startsWith(QStringLiteral("~/")) ? Paths::home() + u'/' + text.mid(2) : text;
}

// How an interpreter is told to run code given on its command line: the letters that
// say so (alone or among other one-letter options, "-lc"), the long options that do,
// the letters whose value follows them in the same element (so no code letter
// follows), and those whose value is the next element when they end theirs.
struct InlineCodeOptions
{
    QString codeLetters;
    QStringList codeOptions;
    QString attachedValueLetters;
    QString nextValueLetters;
};

const InlineCodeOptions* inlineCodeOptions(const QString& interpreter)
{
    static const InlineCodeOptions shell{QStringLiteral("c"), {}, {}, QStringLiteral("oO")};
    static const InlineCodeOptions python{QStringLiteral("c"), {}, {}, QStringLiteral("WXm")};
    static const InlineCodeOptions perl{QStringLiteral("eE"), {}, QStringLiteral("MmIxCdD"), {}};
    static const InlineCodeOptions ruby{QStringLiteral("e"), {}, QStringLiteral("IrCEFxTWK"), {}};
    static const InlineCodeOptions osascript{QStringLiteral("e"), {}, {}, QStringLiteral("ls")};
    static const InlineCodeOptions node{{}, {QStringLiteral("-e"), QStringLiteral("--eval"), QStringLiteral("-p"),
                                            QStringLiteral("--print")}, {}, {}};
    static const QHash<QString, const InlineCodeOptions*> byName{
        {QStringLiteral("sh"), &shell},        {QStringLiteral("bash"), &shell},   {QStringLiteral("zsh"), &shell},
        {QStringLiteral("python"), &python},   {QStringLiteral("python3"), &python}, {QStringLiteral("perl"), &perl},
        {QStringLiteral("ruby"), &ruby},       {QStringLiteral("osascript"), &osascript}, {QStringLiteral("node"), &node},
    };
    return byName.value(interpreter);
}

// What an option element says: that code follows on the command line, and whether
// the element after it is the option's value.
struct OptionElement
{
    bool code = false;
    bool takesNext = false;
};

OptionElement readOption(const QString& element, const InlineCodeOptions& options)
{
    const QString name = element.section(u'=', 0, 0);
    if (options.codeOptions.contains(name))
        return {true, false};
    if (element.startsWith(QStringLiteral("--")))
        return {};
    for (qsizetype i = 1; i < element.size(); ++i) {
        const QChar letter = element[i];
        if (options.codeLetters.contains(letter))
            return {true, false};
        if (options.attachedValueLetters.contains(letter))
            return {};
        if (options.nextValueLetters.contains(letter))
            return {false, i == element.size() - 1};
    }
    return {};
}

// The elements after the interpreter: the first one that is no option, which names
// the script it runs or, after an option saying so, is code to run ("~/" standing for
// the home folder).
struct InterpreterRun
{
    std::optional<QString> script;
    bool inlineCode = false;
};

InterpreterRun interpreterRun(const QString& interpreter, const QStringList& args)
{
    const InlineCodeOptions* options = inlineCodeOptions(interpreter);
    InterpreterRun run;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (!args[i].startsWith(u'-')) {
            run.script = homeExpanded(args[i]);
            return run;
        }
        if (!options)
            continue;
        const OptionElement option = readOption(args[i], *options);
        run.inlineCode = run.inlineCode || option.code;
        i += option.takesNext ? 1 : 0;
    }
    return run;
}

// Whether code given inline is one absolute path alone: a script it runs by its path,
// judged as a script given so.
bool isOnePath(const QString& code)
{
    static const QString meta = QStringLiteral(";|&<>()$`'\"\\*?[]{}!#");
    return code.startsWith(u'/')
           && std::none_of(code.begin(), code.end(), [](QChar c) { return c.isSpace() || meta.contains(c); });
}

std::optional<Verdict> adwareVerdict(const QString& label, const std::optional<QString>& program)
{
    const QString text = (label + u' ' + program.value_or(QString())).toLower();
    for (const QString& hint : StartupJudge::adwareHints()) {
        if (text.contains(hint))
            return Verdict::suspiciousFor(QStringLiteral("matches ") + hint + QStringLiteral(" adware"));
    }
    return std::nullopt;
}

// What the item finally runs once the launch wrappers are looked through.
struct Launched
{
    QString program;
    std::optional<QStringList> args;
    bool unreadable = false; // wrapped deeper than anything real
};

Launched lookThrough(const QString& program, const std::optional<QStringList>& args)
{
    Launched launched{program, args};
    for (int depth = 0; launched.args && LaunchWrappers::isWrapper(QFileInfo(launched.program).fileName()); ++depth) {
        std::optional<QStringList> command =
            LaunchWrappers::wrappedCommand(QFileInfo(launched.program).fileName(), *launched.args);
        if (!command)
            break;
        if (depth == kMaxWrappers)
            return {launched.program, launched.args, true};
        launched = {StartupJudge::programPath(command->first()), std::move(command)};
    }
    return launched;
}

} // namespace

QString StartupJudge::programPath(const QString& program)
{
    if (program.startsWith(QStringLiteral("~/")))
        return homeExpanded(program);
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
// program it starts.
Verdict StartupJudge::judge(const QString& label, const std::optional<QString>& program,
                            const std::optional<QStringList>& args, bool managed,
                            const CodeSignature::Provider& signatures)
{
    if (const std::optional<Verdict> adware = adwareVerdict(label, program))
        return *adware;
    if (!program)
        return Verdict::of(managed ? Verdict::managed : Verdict::missing);
    if (!ProgramSearch::exists(*program))
        return Verdict::of(Verdict::missing);

    const Launched launched = lookThrough(*program, args);
    if (launched.unreadable)
        return Verdict::of(Verdict::notSigned);
    if (launched.program != *program) {
        if (const std::optional<Verdict> adware = adwareVerdict(label, launched.program))
            return *adware;
        if (!ProgramSearch::exists(launched.program))
            return Verdict::of(Verdict::missing);
    }
    const QString interpreter = QFileInfo(launched.program).fileName();
    if (interpreters().contains(interpreter) && launched.args && launched.args->size() > 1) {
        const InterpreterRun run = interpreterRun(interpreter, *launched.args);
        const std::optional<QString>& script = run.script;
        // Nothing vouches for code given inline, whoever signed the interpreter.
        if (run.inlineCode && script && !isOnePath(*script))
            return Verdict::of(Verdict::notSigned);
        if (script && script->startsWith(u'/')) {
            if (QFileInfo(*script).fileName().startsWith(u'.'))
                return Verdict::suspiciousFor(QStringLiteral("hidden script"));
            return signature(*script, signatures);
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

#include "startup/LaunchWrappers.h"

#include "startup/EnvSplit.h"

#include <algorithm>
#include <array>

namespace LaunchWrappers {

namespace {

// What a wrapper takes before the command: options (those that take a value, by
// their short letters and long names) and a count of plain operands.
struct Grammar
{
    QStringView name;
    QStringView valueLetters;
    std::array<QStringView, 5> valueNames;
    int operands = 0;
};

// env: -u NAME, -C DIR, -S TEXT (a command line split into arguments), -P PATH (BSD).
// nice: -n N (and -N). ionice: -c, -n, -p, -P, -u. stdbuf: -i, -o, -e. timeout: -k,
// -s, then the duration. chrt: -T, -P, -D, then the priority. taskset: the mask.
const std::array<Grammar, 9>& grammars()
{
    static const std::array<Grammar, 9> table{{
        {u"env", u"uCSP", {u"--unset", u"--chdir", u"--split-string"}, 0},
        {u"nohup", u"", {}, 0},
        {u"nice", u"n", {u"--adjustment"}, 0},
        {u"ionice", u"cnpPu", {u"--class", u"--classdata", u"--pid", u"--pgid", u"--uid"}, 0},
        {u"setsid", u"", {}, 0},
        {u"stdbuf", u"ioe", {u"--input", u"--output", u"--error"}, 0},
        {u"timeout", u"ks", {u"--kill-after", u"--signal"}, 1},
        {u"chrt", u"TPD", {u"--sched-runtime", u"--sched-period", u"--sched-deadline"}, 1},
        {u"taskset", u"", {}, 1},
    }};
    return table;
}

const Grammar* grammarOf(const QString& fileName)
{
    const auto& table = grammars();
    const auto found = std::find_if(table.begin(), table.end(), [&](const Grammar& g) { return g.name == fileName; });
    return found == table.end() ? nullptr : &*found;
}

bool isSplitString(QStringView option)
{
    return option == u"-S" || option == u"--split-string";
}

// Lua also reads versioned twins of its variables (LUA_INIT_5_4).
bool isCodeLoading(const QString& variable)
{
    if (variable.startsWith(QStringLiteral("LUA_")) && variable.indexOf(u'_', 4) > 0)
        return codeLoadingVariables().contains(variable.section(u'_', 0, 1));
    return codeLoadingVariables().contains(variable);
}

// What the wrapper's own part of the command line says.
struct Options
{
    std::optional<QString> split; // env's -S text, whose words come before the rest
    bool loadsCode = false;       // env sets a code-loading variable
};

// Reads the options from args[1] on. Returns the index of the first argument after them.
qsizetype afterOptions(const Grammar& grammar, const QStringList& args, Options& read)
{
    const bool isEnv = grammar.name == u"env";
    qsizetype i = 1;
    bool optionsEnded = false; // env reads its variables after "--" too
    while (i < args.size()) {
        const QString& arg = args[i];
        // NAME=VALUE, and "-", env's old spelling of -i.
        if (isEnv && ((!arg.startsWith(u'-') && arg.contains(u'=')) || (arg == u"-" && !optionsEnded))) {
            read.loadsCode = read.loadsCode || isCodeLoading(arg.section(u'=', 0, 0));
            ++i;
            continue;
        }
        if (optionsEnded)
            return i;
        if (arg == u"--") {
            if (!isEnv)
                return i + 1;
            optionsEnded = true;
            ++i;
            continue;
        }
        if (arg.size() < 2 || !arg.startsWith(u'-'))
            return i;
        QString option;
        std::optional<QString> value;
        if (arg.startsWith(u"--")) {
            const qsizetype equals = arg.indexOf(u'=');
            option = equals < 0 ? arg : arg.left(equals);
            if (equals >= 0)
                value = arg.mid(equals + 1);
            const auto& names = grammar.valueNames;
            if (std::find(names.begin(), names.end(), QStringView(option)) == names.end()) {
                ++i;
                continue;
            }
        } else {
            // A cluster of short letters: the first one that takes a value takes the
            // rest of the cluster, or the next argument.
            const qsizetype letter = std::find_if(arg.begin() + 1, arg.end(), [&](QChar c) {
                                         return grammar.valueLetters.contains(c);
                                     }) - arg.begin();
            if (letter == arg.size()) {
                ++i;
                continue;
            }
            option = QStringLiteral("-") + arg[letter];
            if (letter + 1 < arg.size())
                value = arg.mid(letter + 1);
        }
        if (!value) {
            if (++i == args.size())
                return i;
            value = args[i];
        }
        ++i;
        if (isEnv && isSplitString(option)) {
            read.split = *value;
            return i;
        }
    }
    return i;
}

} // namespace

bool isWrapper(const QString& fileName)
{
    return grammarOf(fileName) != nullptr;
}

std::optional<Command> wrapped(const QString& fileName, const QStringList& args)
{
    const Grammar* grammar = grammarOf(fileName);
    if (!grammar)
        return std::nullopt;
    Options options;
    const qsizetype start = afterOptions(*grammar, args, options) + grammar->operands;
    Command command;
    command.loadsCode = options.loadsCode;
    if (options.split) {
        // env -S TEXT runs what env would run given the words of TEXT: a further env.
        const std::optional<QStringList> words = EnvSplit::split(*options.split);
        command.unreadable = !words;
        command.command = QStringList{args.first()} + words.value_or(QStringList());
    }
    if (start < args.size())
        command.command += args.mid(start);
    if (command.command.isEmpty())
        return std::nullopt;
    return command;
}

const QSet<QString>& codeLoadingVariables()
{
    static const QSet<QString> names{
        // the dynamic loader, and glibc's character-set modules
        QStringLiteral("LD_PRELOAD"), QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral("LD_AUDIT"),
        QStringLiteral("GCONV_PATH"),
        // the shells' start-up files
        QStringLiteral("BASH_ENV"), QStringLiteral("ENV"), QStringLiteral("ZDOTDIR"),
        // the interpreters
        QStringLiteral("PYTHONPATH"), QStringLiteral("PYTHONSTARTUP"), QStringLiteral("PYTHONHOME"),
        QStringLiteral("PERL5OPT"), QStringLiteral("PERL5LIB"), QStringLiteral("PERLLIB"), QStringLiteral("PERL5DB"),
        QStringLiteral("RUBYOPT"), QStringLiteral("RUBYLIB"), QStringLiteral("NODE_OPTIONS"), QStringLiteral("NODE_PATH"),
        QStringLiteral("LUA_INIT"), QStringLiteral("LUA_PATH"), QStringLiteral("LUA_CPATH"), QStringLiteral("PHPRC"),
        QStringLiteral("PHP_INI_SCAN_DIR"), QStringLiteral("AWKPATH"), QStringLiteral("AWKLIBPATH"),
        QStringLiteral("TCLLIBPATH"),
    };
    return names;
}

} // namespace LaunchWrappers

#include "startup/LaunchWrappers.h"

#include <QProcess>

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

// Reads the options from args[1] on. Returns the index of the first argument after
// them; `split` receives the text of env's -S, whose words come before that.
qsizetype afterOptions(const Grammar& grammar, const QStringList& args, std::optional<QString>& split)
{
    const bool isEnv = grammar.name == u"env";
    qsizetype i = 1;
    while (i < args.size()) {
        const QString& arg = args[i];
        if (arg == u"--")
            return i + 1;
        // NAME=VALUE, and "-", env's old spelling of -i.
        if (isEnv && ((!arg.startsWith(u'-') && arg.contains(u'=')) || arg == u"-")) {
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
            split = *value;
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

std::optional<QStringList> wrappedCommand(const QString& fileName, const QStringList& args)
{
    const Grammar* grammar = grammarOf(fileName);
    if (!grammar)
        return std::nullopt;
    std::optional<QString> split;
    const qsizetype start = afterOptions(*grammar, args, split) + grammar->operands;
    // env -S TEXT runs what env would run given the words of TEXT: a further env.
    QStringList command = split ? QStringList{args.first()} + QProcess::splitCommand(*split) : QStringList();
    if (start < args.size())
        command += args.mid(start);
    if (command.isEmpty())
        return std::nullopt;
    return command;
}

} // namespace LaunchWrappers

#include "startup/InterpreterArguments.h"

#include "platform/files/Paths.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace InterpreterArguments {

namespace {

using Grammar = Interpreters::Grammar;

Reading unaccounted()
{
    return {Reading::unaccounted, {}};
}

// A script path as the interpreter opens it: "~/" stands for the home folder; a
// relative path depends on a working folder nobody checked.
Reading scriptAt(const QString& written)
{
    const QString path = Paths::homeExpanded(written);
    if (!path.startsWith(u'/'))
        return unaccounted();
    return {Reading::script, path};
}

// Whether a shell's command is one absolute path alone: the script it runs.
bool isOnePath(const QString& code)
{
    static const QString meta = QStringLiteral(";|&<>()$`'\"\\*?[]{}!#~=%");
    return code.startsWith(u'/')
           && std::none_of(code.begin(), code.end(), [](QChar c) { return c.isSpace() || meta.contains(c); });
}

// A module loaded by its name from the system's own paths: perl's -MName and
// -MName=a,b (anything else in the value, "-M'strict;system(...)'", is code), ruby's
// -r json or -r net/http (a path, "-r ./x" or "-r /tmp/x", is no name).
bool isModuleName(const QString& value)
{
    static const QRegularExpression name(
        QStringLiteral("^-?[A-Za-z_][A-Za-z0-9_]*((::|/)[A-Za-z0-9_]+)*(=[A-Za-z0-9_,:.]*)?$"));
    return name.match(value).hasMatch();
}

// The options read so far.
class Scan
{
public:
    Scan(const Grammar& grammar, const QStringList& args)
        : m_grammar(grammar)
        , m_args(args)
    {
    }

    Reading run()
    {
        qsizetype i = 1;
        for (; i < m_args.size() && !m_failed; ++i) {
            const QString& element = m_args[i];
            if (element == u"--") {
                ++i;
                break;
            }
            const bool option = element.size() > 1
                                && (element.startsWith(u'-') || (m_grammar.plusClusters && element.startsWith(u'+')));
            if (!option)
                break;
            i = readOption(i);
        }
        if (m_failed)
            return unaccounted();
        const std::optional<QString> operand = i < m_args.size() ? std::optional(m_args[i]) : std::nullopt;
        if (m_commandFollows) {
            if (!operand)
                return {}; // "-c" with no command: the shell refuses to start
            return isOnePath(*operand) ? scriptAt(*operand) : unaccounted();
        }
        if (m_script)
            return scriptAt(*m_script);
        if (!operand)
            return {};
        return m_grammar.operandIsCode ? unaccounted() : scriptAt(*operand);
    }

private:
    // Reads the option at `i`; returns the index of its last element (its value's,
    // when that is the next one).
    qsizetype readOption(qsizetype i)
    {
        const QString& element = m_args[i];
        const bool isLong = element.startsWith(QStringLiteral("--"));
        const QString word = isLong ? element.section(u'=', 0, 0) : element;
        const bool attached = isLong && element.contains(u'=');
        const Grammar& g = m_grammar;
        if (g.codeWords.contains(word))
            return fail(i);
        if (g.flagWords.contains(word))
            return i;
        if (g.valueWords.contains(word) || g.scriptWords.contains(word)) {
            if (!attached && i + 1 == m_args.size())
                return fail(i);
            const QString value = attached ? element.section(u'=', 1) : m_args[i + 1];
            if (g.scriptWords.contains(word))
                takeScript(value);
            return attached ? i : i + 1;
        }
        if (isLong)
            return fail(i);
        return readCluster(i);
    }

    qsizetype readCluster(qsizetype i)
    {
        const QString& element = m_args[i];
        const Grammar& g = m_grammar;
        for (qsizetype at = 1; at < element.size(); ++at) {
            const QChar letter = element[at];
            if (g.codeLetters.contains(letter))
                return fail(i);
            if (g.codeFlagLetters.contains(letter)) {
                m_commandFollows = true;
                continue;
            }
            if (g.flagLetters.contains(letter))
                continue;
            if (g.attachedLetters.contains(letter))
                return i;
            if (g.digitLetters.contains(letter)) {
                while (at + 1 < element.size() && element[at + 1].isDigit())
                    ++at;
                continue;
            }
            const bool script = g.scriptLetters.contains(letter);
            const bool module = g.moduleLetters.contains(letter);
            if (!script && !module && !g.valueLetters.contains(letter))
                return fail(i);
            const bool rest = at + 1 < element.size();
            if (!rest && i + 1 == m_args.size())
                return fail(i);
            const QString value = rest ? element.mid(at + 1) : m_args[i + 1];
            if (script)
                takeScript(value);
            if (module && !isModuleName(value))
                return fail(i);
            return rest ? i : i + 1;
        }
        return i;
    }

    // A second script would be a second thing to vouch for.
    void takeScript(const QString& value)
    {
        m_failed = m_failed || m_script.has_value();
        m_script = value;
    }

    qsizetype fail(qsizetype i)
    {
        m_failed = true;
        return i;
    }

    const Grammar& m_grammar;
    const QStringList& m_args;
    bool m_failed = false;
    bool m_commandFollows = false;
    std::optional<QString> m_script;
};

} // namespace

Reading read(const Interpreters::Grammar& grammar, const QStringList& args)
{
    return Scan(grammar, args).run();
}

} // namespace InterpreterArguments

#include "startup/Interpreters.h"

#include <QRegularExpression>

namespace Interpreters {

namespace {

QString letters(const char* text)
{
    return QString::fromLatin1(text);
}

QStringList words(std::initializer_list<const char*> texts)
{
    QStringList made;
    for (const char* text : texts)
        made.append(QString::fromLatin1(text));
    return made;
}

// Bourne shells and their kin: every letter is a `set` option or one the shell
// refuses to start with, except -c (the first operand is the command) and -o/-O,
// which name an option in the next element. -i is left out: an interactive shell
// first runs the start-up file --rcfile names.
Grammar bourneShell()
{
    Grammar g;
    g.flagLetters = letters("abdefghjklmnpqrstuvwxyzABCDEFGHIJKLMNPQRSTUVWXYZ0123456789");
    g.valueLetters = letters("oO");
    g.codeFlagLetters = letters("c");
    g.flagWords = words({"--login", "--noprofile", "--norc", "--posix", "--restricted", "--verbose", "--noediting",
                         "--debugger", "--dump-strings", "--dump-po-strings", "--help", "--version",
                         "--pretty-print", "--no-rcs", "--no-globalrcs"});
    g.valueWords = words({"--rcfile", "--init-file", "--emulate"});
    g.plusClusters = true;
    return g;
}

Grammar cShell()
{
    Grammar g;
    g.flagLetters = letters("bdefFilmnqstvVxX");
    g.codeFlagLetters = letters("c");
    g.flagWords = words({"--help", "--version"});
    return g;
}

Grammar fish()
{
    Grammar g;
    g.flagLetters = letters("ilnNPvh");
    g.valueLetters = letters("dopf");
    g.codeLetters = letters("cC");
    g.flagWords = words({"--login", "--interactive", "--no-execute", "--no-config", "--private",
                         "--print-rusage-self", "--print-debug-categories", "--version", "--help"});
    g.valueWords = words({"--debug", "--debug-output", "--profile", "--profile-startup", "--features"});
    g.codeWords = words({"--command", "--init-command"});
    return g;
}

Grammar python()
{
    Grammar g;
    g.flagLetters = letters("bBdEhiIOPqsSuvVxR");
    g.valueLetters = letters("WX");
    g.codeLetters = letters("cm"); // -m runs a module found wherever the path leads
    g.flagWords = words({"--help", "--help-env", "--help-xoptions", "--help-all", "--version"});
    g.valueWords = words({"--check-hash-based-pycs"});
    return g;
}

// perl and ruby: -I DIR puts a folder first on the path modules are loaded from, as
// PERL5LIB and RUBYLIB do, so the script's own modules could come from anywhere: it
// is left out, and reads as unaccounted for. So is perl's -d, whose debugger runs
// ~/.perldb, and whose -d:Module=ARGS evaluates ARGS as code.
Grammar perl()
{
    Grammar g;
    g.flagLetters = letters("acfnpsStTuUvwWXh");
    g.attachedLetters = letters("iCxDFV");
    g.digitLetters = letters("l0");
    g.codeLetters = letters("eE");
    g.moduleLetters = letters("Mm");
    return g;
}

Grammar ruby()
{
    Grammar g;
    g.flagLetters = letters("acdlnpsSvwyhU");
    g.valueLetters = letters("ECX");
    g.attachedLetters = letters("xFTKiW");
    g.digitLetters = letters("0");
    g.codeLetters = letters("e");
    g.moduleLetters = letters("r");
    g.flagWords = words({"--version", "--verbose", "--copyright", "--help", "--yjit", "--jit", "--rjit"});
    g.valueWords = words({"--enable", "--disable", "--encoding", "--external-encoding", "--internal-encoding",
                          "--dump", "--backtrace-limit", "--crash-report", "--parser"});
    return g;
}

// node: -r, --require, --import and --loader load a module found from the working
// folder up, and are left out.
Grammar node()
{
    Grammar g;
    g.flagLetters = letters("civh");
    g.codeLetters = letters("ep");
    g.flagWords = words({"--check", "--interactive", "--no-warnings", "--trace-warnings", "--enable-source-maps",
                         "--inspect", "--inspect-brk", "--inspect-wait", "--preserve-symlinks",
                         "--preserve-symlinks-main", "--no-deprecation", "--throw-deprecation",
                         "--trace-deprecation", "--trace-uncaught", "--abort-on-uncaught-exception", "--use-strict",
                         "--version", "--help"});
    g.valueWords = words({"--inspect-port", "--title",
                          "--max-old-space-size", "--stack-size", "--unhandled-rejections"});
    g.codeWords = words({"--eval", "--print"});
    return g;
}

Grammar osascript()
{
    Grammar g;
    g.flagLetters = letters("i");
    g.valueLetters = letters("ls");
    g.codeLetters = letters("e");
    return g;
}

// awk, gawk, mawk, nawk: the program text is the first operand unless -f names a
// file. Options that load a library or an extension (-i, -l) are left out, and so
// are gawk's debugger (-D FILE runs the commands in FILE, eval among them) and -W,
// which spells any long option (gawk's -W source=TEXT, mawk's -W exec FILE).
Grammar awk()
{
    Grammar g;
    g.flagLetters = letters("bcCgMnNOPrsStVh");
    g.valueLetters = letters("Fv");
    g.attachedLetters = letters("dLop");
    g.codeLetters = letters("e");
    g.scriptLetters = letters("fE");
    g.flagWords = words({"--posix", "--traditional", "--lint", "--sandbox", "--characters-as-bytes", "--version",
                         "--help", "--re-interval", "--bignum", "--copyright", "--optimize", "--no-optimize",
                         "--use-lc-numeric", "--non-decimal-data", "--csv"});
    g.valueWords = words({"--assign", "--field-separator"});
    g.codeWords = words({"--source"});
    g.scriptWords = words({"--file", "--exec"});
    g.operandIsCode = true;
    return g;
}

// php: -c and -d change its settings (which can name files to load first), -z loads
// an extension, -S and -t serve a folder: all left out.
Grammar php()
{
    Grammar g;
    g.flagLetters = letters("nqHClswvimahe");
    g.codeLetters = letters("rBRE");
    g.scriptLetters = letters("fF");
    return g;
}

// lua: -l loads a library from a path that starts with the working folder, and is left out.
Grammar lua()
{
    Grammar g;
    g.flagLetters = letters("ivEW");
    g.codeLetters = letters("e");
    return g;
}

Grammar tclsh()
{
    Grammar g;
    g.valueWords = words({"-encoding"});
    return g;
}

Grammar wish()
{
    Grammar g;
    g.flagWords = words({"-sync", "-help"});
    g.valueWords = words({"-encoding", "-display", "-geometry", "-name", "-use", "-visual", "-colormap", "-class"});
    return g;
}

QString withoutVersion(const QString& name)
{
    static const QRegularExpression version(QStringLiteral("[-_]?[0-9][0-9.]*$"));
    return QString(name).remove(version);
}

} // namespace

const QList<Family>& families()
{
    static const QList<Family> table{
        {letters("sh"),
         words({"sh", "bash", "dash", "rbash", "zsh", "ksh", "mksh", "ash", "hush", "lksh", "posh", "yash"}),
         bourneShell()},
        {letters("csh"), words({"csh", "tcsh"}), cShell()},
        {letters("fish"), words({"fish"}), fish()},
        {letters("python"), words({"python", "python3", "pypy", "pypy3"}), python()},
        {letters("perl"), words({"perl"}), perl()},
        {letters("ruby"), words({"ruby"}), ruby()},
        {letters("node"), words({"node", "nodejs"}), node()},
        {letters("osascript"), words({"osascript"}), osascript()},
        {letters("awk"), words({"awk", "gawk", "mawk", "nawk", "original-awk"}), awk()},
        {letters("php"), words({"php"}), php()},
        {letters("lua"), words({"lua"}), lua()},
        {letters("tclsh"), words({"tclsh"}), tclsh()},
        {letters("wish"), words({"wish"}), wish()},
    };
    return table;
}

const Family* familyOf(const QString& name)
{
    // A build for one architecture carries its triplet (perl5.36-x86_64-linux-gnu).
    static const QRegularExpression build(QStringLiteral("(-[A-Za-z0-9_]+-linux-gnu[A-Za-z0-9_]*|-static)$"));
    const QString general = QString(name).remove(build);
    const QStringList candidates{name, general, withoutVersion(general)};
    for (const QString& candidate : candidates) {
        for (const Family& family : families()) {
            if (!candidate.isEmpty() && family.names.contains(candidate))
                return &family;
        }
    }
    return nullptr;
}

} // namespace Interpreters

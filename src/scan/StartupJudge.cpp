#include "platform/ProgramSearch.h"
#include "scan/StartupModel.h"

#include <QFileInfo>

namespace {

using Verdict = StartupItem::Verdict;

// The element after the interpreter that names what it runs: the first one that is
// no option. Nothing when every element is an option.
std::optional<QString> scriptArgument(const QStringList& args)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (!args[i].startsWith(u'-'))
            return args[i];
    }
    return std::nullopt;
}

} // namespace

const QStringList& StartupModel::adwareHints()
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

const QSet<QString>& StartupModel::interpreters()
{
    static const QSet<QString> names{
        QStringLiteral("sh"),   QStringLiteral("bash"),    QStringLiteral("zsh"),
        QStringLiteral("python"), QStringLiteral("python3"), QStringLiteral("perl"),
        QStringLiteral("ruby"), QStringLiteral("osascript"), QStringLiteral("node"),
    };
    return names;
}

// The name and script checks come before the signature, so that no signer, however
// official its name, can vouch for an adware item or a hidden script.
StartupItem::Verdict StartupModel::judge(const QString& label, const std::optional<QString>& program,
                                         const std::optional<QStringList>& args, bool managed,
                                         const CodeSignature::Provider& signatures)
{
    const QString text = (label + u' ' + program.value_or(QString())).toLower();
    for (const QString& hint : adwareHints()) {
        if (text.contains(hint))
            return Verdict::suspiciousFor(QStringLiteral("matches ") + hint + QStringLiteral(" adware"));
    }
    if (!program)
        return Verdict::of(managed ? Verdict::managed : Verdict::missing);
    if (!ProgramSearch::exists(*program))
        return Verdict::of(Verdict::missing);

    if (interpreters().contains(QFileInfo(*program).fileName()) && args && args->size() > 1) {
        const std::optional<QString> script = scriptArgument(*args);
        if (script && script->startsWith(u'/')) {
            if (QFileInfo(*script).fileName().startsWith(u'.'))
                return Verdict::suspiciousFor(QStringLiteral("hidden script"));
            return signature(*script, signatures);
        }
    }
    return signature(*program, signatures);
}

StartupItem::Verdict StartupModel::signature(const QString& path, const CodeSignature::Provider& signatures)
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

/*
 * Gathers startup items from three groups of folders, in a fixed order: user, then system agents,
 * then daemons. Each folder's format decides whether a file is read as a launchd property list or
 * as a desktop entry, and each item is judged by StartupJudge. One Collector holds the state
 * shared across all reads: the signature provider, the stop token, the items found so far and the
 * desktop-entry names already seen. Because names are claimed in read order, the user folders must
 * be read first for their entries to shadow the system's. A stop request ends reading at the next
 * file, and the partial list is still sorted and returned.
 */
#include "startup/StartupScan.h"

#include "platform/files/FS.h"
#include "platform/files/RealPath.h"
#include "platform/formats/DesktopEntry.h"
#include "platform/formats/PropertyList.h"
#include "platform/places/StartupPlaces.h"
#include "platform/processes/ProgramSearch.h"
#include "startup/StartupModel.h"
#include "startup/StartupJudge.h"

#include <QFileInfo>

#include <algorithm>

namespace {

using Scope = StartupItem::Scope;
using Verdict = StartupItem::Verdict;

// Nothing written gives no program. Otherwise the written command is resolved through
// StartupJudge::programPath.
std::optional<QString> programOf(const std::optional<QString>& written)
{
    if (!written)
        return std::nullopt;
    return StartupJudge::programPath(*written);
}

// Accepts only a list whose every element is a string. One non-string element discards the whole
// list, while an empty list gives an empty QStringList rather than nullopt.
std::optional<QStringList> textList(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList texts;
    for (const QVariant& element : value.toList()) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        texts.append(element.toString());
    }
    return texts;
}

class Collector
{
public:
    Collector(const CodeSignature::Provider& signatures, std::stop_token stop)
        : m_signatures(signatures)
        , m_stop(std::move(stop))
    {
    }

    void read(const QList<StartupPlaces::Folder>& folders, Scope scope)
    {
        for (const StartupPlaces::Folder& folder : folders) {
            // The user's own folders are removed from without a password: one linked
            // out of the home folder would hand its items over as the user's.
            if (scope == Scope::user && !RealPath::isInsideHome(folder.path))
                continue;
            for (const QString& name : FS::childNames(folder.path)) {
                // Checked before each file, so a stop takes effect mid-folder.
                if (m_stop.stop_requested())
                    return;
                const QString path = folder.path + u'/' + name;
                // The same file name is joined to systemPath, giving the path the system uses for
                // this entry.
                if (folder.format == StartupPlaces::Format::launchd)
                    readPropertyList(path, scope);
                else
                    readDesktopEntry(path, folder.systemPath + u'/' + name, scope);
            }
        }
    }

    // Flagged items sort before unflagged ones, and within each group items sort by QString's
    // case-sensitive ordering of labels. The stable sort keeps read order among equal labels, so a
    // user item precedes a system one of the same label.
    QList<StartupItem> sorted()
    {
        std::stable_sort(m_items.begin(), m_items.end(), [](const StartupItem& a, const StartupItem& b) {
            const bool aFlagged = a.verdict.isFlagged();
            if (aFlagged != b.verdict.isFlagged())
                return aFlagged;
            return a.label < b.label;
        });
        return m_items;
    }

private:
    void readPropertyList(const QString& path, Scope scope)
    {
        const QFileInfo file(path);
        // Only files ending in .plist are read. Each key below is type-checked, so a missing or
        // mistyped key falls back rather than failing.
        if (file.suffix() != u"plist")
            return;
        const QVariantMap plist = PropertyList::readDictionary(path);
        const QVariant labelValue = plist.value(QStringLiteral("Label"));
        const QString label = labelValue.typeId() == QMetaType::QString ? labelValue.toString()
                                                                         : file.completeBaseName();
        const std::optional<QStringList> args = textList(plist.value(QStringLiteral("ProgramArguments")));
        std::optional<QString> written;
        const QVariant programValue = plist.value(QStringLiteral("Program"));
        // A string Program takes precedence over ProgramArguments. Otherwise the first argument is
        // used, but only if the list is non-empty.
        if (programValue.typeId() == QMetaType::QString)
            written = programValue.toString();
        else if (args && !args->isEmpty())
            written = args->first();
        const std::optional<QString> program = programOf(written);
        // Only the presence of the key counts, whatever its value.
        const bool managed = plist.contains(QStringLiteral("BundleProgram"));
        append(path, label, program, scope, StartupJudge::judge(label, program, args, managed, m_signatures));
    }

    // Of the entries that share a file name only the first read counts (the user's
    // folder is read first, then the system folders in order); a hidden one
    // removes the name from the list altogether. `systemPath` is the file as the
    // system names it, which the launcher puts in for %k.
    void readDesktopEntry(const QString& path, const QString& systemPath, Scope scope)
    {
        const QString name = QFileInfo(path).fileName();
        if (!name.endsWith(QStringLiteral(".desktop")) || m_entryNames.contains(name))
            return;
        // The name is claimed before the file is read, so even an unreadable or hidden entry
        // shadows later entries of the same name.
        m_entryNames.insert(name);
        // An unreadable file is treated as a default entry.
        const DesktopEntry::Entry entry = DesktopEntry::read(path).value_or(DesktopEntry::Entry{});
        if (entry.hidden)
            return;
        // Drops the 8 characters of ".desktop", e.g. "foo.desktop" gives "foo".
        const QString label = name.chopped(8);
        std::optional<QStringList> args;
        std::optional<QString> program;
        if (entry.exec) {
            // args is set even when the command comes out empty; program is set only when there is
            // a first word.
            args = DesktopEntry::command(entry, systemPath);
            if (!args->isEmpty())
                program = StartupJudge::programPath(args->first());
        }
        // Entries in the user scope are always judged on the user line, whatever owns their file.
        const StartupJudge::Line line = scope != Scope::user && isPackagesOwn(systemPath) ? StartupJudge::Line::package
                                                                                          : StartupJudge::Line::user;
        Verdict verdict = StartupJudge::judge(label, program, args, false, m_signatures, line);
        // A TryExec that cannot be found turns the verdict into missing, except that a suspicious
        // verdict is never replaced.
        if (verdict.kind != Verdict::suspicious && entry.tryExec && !tryExecFound(*entry.tryExec))
            verdict = Verdict::of(Verdict::missing);
        append(path, label, program, scope, verdict);
    }

    // A system entry that a package installed and that no one changed since: the
    // package vouches for its whole command line. One no package owns, or changed
    // after it was installed, is anyone's, and judged as a user's.
    bool isPackagesOwn(const QString& systemPath) const
    {
        const CodeSignature::Facts facts = m_signatures.facts(systemPath);
        // All three conditions must hold: code is present, the validity is 0 and there is at least
        // one certificate.
        return facts.hasCode && facts.validity == 0 && facts.certificateCount > 0;
    }

    static bool tryExecFound(const QString& tryExec)
    {
        // TryExec is resolved through programPath, like the Exec command, before it is looked up.
        return ProgramSearch::exists(StartupJudge::programPath(tryExec));
    }

    void append(const QString& path, const QString& label, const std::optional<QString>& program, Scope scope,
                const Verdict& verdict)
    {
        StartupItem item;
        // For both formats this field holds the path of the file that was read.
        item.plist = path;
        item.label = label;
        item.program = program;
        item.scope = scope;
        item.verdict = verdict;
        m_items.append(item);
    }

    const CodeSignature::Provider& m_signatures;
    std::stop_token m_stop;
    QList<StartupItem> m_items;
    // Used only by desktop entries; property lists of the same name are all listed.
    QSet<QString> m_entryNames;
};

} // namespace

QList<StartupItem> StartupScan::collect(const CodeSignature::Provider& signatures, std::stop_token stop)
{
    Collector collector(signatures, std::move(stop));
    // The user folders must be read first, so that their desktop entries claim names before the
    // system's do.
    collector.read(StartupPlaces::userFolders(), Scope::user);
    collector.read(StartupPlaces::systemAgentFolders(), Scope::systemAgent);
    collector.read(StartupPlaces::daemonFolders(), Scope::daemon);
    return collector.sorted();
}

/*
 * Answers signature facts from dpkg's files under a root. The constructor canonicalises the root,
 * finds which top folders are merged into /usr, and maps each path in every *.list file to the
 * index of its package. owner and facts turn a path into its real system path under the root;
 * facts then compares the file's MD5 with the package's md5sums record, or failing that with the
 * conffile sums of the status file. Both sets of sums are read on first use and cached.
 */
#include "platform/formats/DpkgSignatures.h"

#include "platform/files/BoundedRead.h"
#include "platform/files/FileDescriptor.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A file of the package database; empty when it cannot be read.
QByteArray readAll(const QString& path)
{
    return BoundedRead::read(path, BoundedRead::Kind::packageDatabase).bytes;
}

QByteArray md5Of(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    // Empty on an open or read failure; as an expected sum is never empty, such a file then counts
    // as broken. toHex gives lower case, matching the lower-cased sums.
    if (!FileDescriptor::openInto(file, FileStatus::Links::followed) || !hash.addData(&file))
        return {};
    return hash.result().toHex();
}

// "libc6:amd64" names the package libc6.
QString packageName(const QString& stem)
{
    return stem.section(u':', 0, 0);
}

} // namespace

DpkgSignatures::DpkgSignatures(const QString& root)
    : m_root(QFileInfo(root).canonicalFilePath())
{
    // Cleared so that joins give "/usr/..." rather than "//usr/...", and so that systemPath
    // returns canonical paths unchanged.
    if (m_root == u"/")
        m_root.clear();
    m_info = m_root + QStringLiteral("/var/lib/dpkg/info");
    readMergedFolders();
    readOwners();
}

void DpkgSignatures::readMergedFolders()
{
    for (const char* name : {"bin", "sbin", "lib", "lib32", "lib64", "libx32"}) {
        const QString top = m_root + u'/' + QLatin1String(name);
        const QString twin = m_root + QStringLiteral("/usr/") + QLatin1String(name);
        // The trailing slashes keep "/lib/" from matching "/lib32/..." or "/libx32/...".
        if (QFileInfo(top).isSymLink() && QFileInfo(top).canonicalFilePath() == QFileInfo(twin).canonicalFilePath())
            m_merged.append({'/' + QByteArray(name) + '/', "/usr/" + QByteArray(name) + '/'});
    }
}

// The package database names files by the path they were unpacked to; on a
// merged-/usr system /bin/sh and /usr/bin/sh are one file, known by the latter.
QByteArray DpkgSignatures::realForm(QByteArray listedPath) const
{
    for (const auto& [top, twin] : m_merged) {
        // Example: "/bin/sh" with the pair ("/bin/", "/usr/bin/") becomes "/usr/bin/sh".
        if (listedPath.startsWith(top))
            return twin + listedPath.mid(top.size());
    }
    return listedPath;
}

void DpkgSignatures::readOwners()
{
    const QStringList lists = QDir(m_info).entryList({QStringLiteral("*.list")}, QDir::Files, QDir::Name);
    for (const QString& list : lists) {
        const int package = int(m_packages.size());
        // chopped(5) drops ".list", leaving stems such as "libc6:amd64".
        m_packages.append(list.chopped(5));
        for (const QByteArray& line : readAll(m_info + u'/' + list).split('\n')) {
            if (line.startsWith('/'))
                m_owners.insert(realForm(line), package); // the first owner wins
        }
    }
}

QString DpkgSignatures::located(const QString& path) const
{
    // Relative paths are not put under the root.
    return path.startsWith(u'/') ? m_root + path : path;
}

// The file's path as the system names it, links followed; nothing when there is
// no file, or when it lies outside the root.
std::optional<QString> DpkgSignatures::systemPath(const QString& locatedPath) const
{
    const QString real = QFileInfo(locatedPath).canonicalFilePath();
    if (real.isEmpty() || !QFileInfo(real).isFile())
        return std::nullopt;
    if (m_root.isEmpty())
        return real;
    // The "/" keeps a root "/x" from accepting "/xy/file".
    if (!real.startsWith(m_root + u'/'))
        return std::nullopt;
    // What is left begins with "/", the form the owners map uses.
    return real.mid(m_root.size());
}

QString DpkgSignatures::owner(const QString& path) const
{
    const std::optional<QString> real = systemPath(located(path));
    if (!real)
        return {};
    const int package = m_owners.value(QFile::encodeName(*real), -1);
    return package < 0 ? QString() : packageName(m_packages[package]);
}

bool DpkgSignatures::ownsProgramOrEntry(const QString& name) const
{
    // Built once from the owners' keys; "/usr/share/applications/Foo.desktop" yields "foo".
    if (!m_programsAndEntries) {
        QSet<QString> names;
        const QByteArray entries = "/usr/share/applications/";
        for (auto owned = m_owners.keyBegin(); owned != m_owners.keyEnd(); ++owned) {
            const QByteArray& path = *owned;
            const qsizetype slash = path.lastIndexOf('/');
            const QByteArray folder = path.left(slash + 1);
            const QString file = QFile::decodeName(path.mid(slash + 1)).toLower();
            if (folder == "/usr/bin/" || folder == "/usr/sbin/" || folder == "/usr/games/")
                names.insert(file);
            else if (folder == entries && file.endsWith(QLatin1String(".desktop")))
                names.insert(file.chopped(8));
        }
        m_programsAndEntries = std::move(names);
    }
    return m_programsAndEntries->contains(name.toLower());
}

CodeSignature::Facts DpkgSignatures::facts(const QString& path) const
{
    CodeSignature::Facts facts;
    const std::optional<QString> real = systemPath(located(path));
    if (!real)
        return facts;
    facts.hasCode = true;
    const QByteArray key = QFile::encodeName(*real);
    const int package = m_owners.value(key, -1);
    // hasCode is true, but validity keeps notSignedStatus.
    if (package < 0)
        return facts; // not signed
    const QByteArray expected = expectedSum(package, key);
    // An owned file with no recorded sum also counts as broken.
    if (expected.isEmpty() || expected != md5Of(m_root + *real)) {
        facts.validity = -1; // owned, but not what the package installed
        return facts;
    }
    facts.validity = 0;
    facts.certificateCount = 1;
    facts.subjectSummary = packageName(m_packages[package]);
    return facts;
}

QByteArray DpkgSignatures::expectedSum(int package, const QByteArray& path) const
{
    const QByteArray sum = sumsOf(package).value(path);
    // Files that the package's md5sums omit, such as conffiles, are looked up in the status file
    // instead.
    return sum.isEmpty() ? conffileSums().value(path) : sum;
}

// "HASH  usr/bin/tool" per line.
const DpkgSignatures::Sums& DpkgSignatures::sumsOf(int package) const
{
    auto known = m_sums.constFind(package);
    if (known != m_sums.constEnd())
        return *known;
    Sums sums;
    const QString file = m_info + u'/' + m_packages[package] + QStringLiteral(".md5sums");
    for (const QByteArray& line : readAll(file).split('\n')) {
        const qsizetype gap = line.indexOf("  ");
        // md5sums paths lack the leading "/": "HASH  usr/bin/tool" is keyed as "/usr/bin/tool".
        // Lines without the two-space gap are skipped.
        if (gap > 0)
            sums.insert(realForm('/' + line.mid(gap + 2)), line.left(gap).toLower());
    }
    // Cached even when empty, so a missing md5sums file is read only once.
    return *m_sums.insert(package, sums);
}

// The "Conffiles:" blocks of the status file: " /etc/file HASH [obsolete]" per line
// (the path may hold blanks, so the fields are taken from the end).
const DpkgSignatures::Sums& DpkgSignatures::conffileSums() const
{
    if (m_conffiles)
        return *m_conffiles;
    Sums sums;
    bool inBlock = false;
    for (const QByteArray& line : readAll(m_root + QStringLiteral("/var/lib/dpkg/status")).split('\n')) {
        // Any line not starting with a blank begins a new field, so only the indented lines right
        // after "Conffiles:" are read.
        if (!line.startsWith(' ')) {
            inBlock = line == "Conffiles:";
            continue;
        }
        if (!inBlock)
            continue;
        QList<QByteArray> fields = line.trimmed().split(' ');
        // Example: " /etc/a b.conf HASH obsolete" splits into four fields; dropping "obsolete"
        // leaves the sum HASH and the path "/etc/a b.conf".
        if (fields.size() >= 3 && (fields.last() == "obsolete" || fields.last() == "remove-on-upgrade"))
            fields.removeLast();
        if (fields.size() < 2 || !fields.first().startsWith('/'))
            continue;
        const QByteArray sum = fields.takeLast().toLower();
        sums.insert(realForm(fields.join(' ')), sum);
    }
    m_conffiles = std::move(sums);
    return *m_conffiles;
}

#include "FuzzInput.h"
#include "FuzzTree.h"

#include "platform/formats/DpkgSignatures.h"

namespace {

using Kind = FuzzTree::Entry::Kind;

// How many of the list's lines are made into files and asked about.
constexpr qsizetype maxListed = 64;

// A system root with a merged /usr and one package in its database; an empty file
// at each path the list names, a folder where another listed path lies below it.
QList<FuzzTree::Entry> systemRoot(const QList<QByteArray>& parts, const QList<QByteArray>& listed)
{
    QList<FuzzTree::Entry> entries;
    for (const char* name : {"bin", "sbin", "lib"}) {
        entries.append({Kind::folder, QStringLiteral("usr/") + QLatin1String(name), {}});
        entries.append({Kind::link, QLatin1String(name), "usr/" + QByteArray(name)});
    }
    const QString info = QStringLiteral("var/lib/dpkg/info/package:amd64");
    entries.append({Kind::file, QStringLiteral("var/lib/dpkg/status"), parts[0]});
    entries.append({Kind::file, info + QStringLiteral(".list"), parts[1]});
    entries.append({Kind::file, info + QStringLiteral(".md5sums"), parts[2]});
    for (const QByteArray& path : listed) {
        if (!path.startsWith('/'))
            continue;
        const bool holdsAnother = std::any_of(listed.begin(), listed.end(), [&](const QByteArray& other) {
            return other.startsWith(path + '/');
        });
        entries.append({holdsAnother ? Kind::folder : Kind::file, QFile::decodeName(path.mid(1)), {}});
    }
    return entries;
}

} // namespace

// Any bytes, cut at NUL bytes into a package's records in the dpkg database: the
// status file (with its Conffiles blocks), the package's .list and its .md5sums.
// What the list names is then asked for its signature and owner, and the package's
// programs and desktop entries by name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = fuzzParts(fuzzBytes(data, size), 3);
    const QList<QByteArray> listed = parts[1].split('\n').mid(0, maxListed);
    static FuzzTree root;
    root.build(systemRoot(parts, listed));
    const DpkgSignatures signatures(root.root());
    for (const QByteArray& path : listed) {
        signatures.facts(QFile::decodeName(path));
        signatures.owner(QFile::decodeName(path));
    }
    signatures.ownsProgramOrEntry(QStringLiteral("tool"));
    return 0;
}

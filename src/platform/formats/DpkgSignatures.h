#pragma once

#include "platform/formats/CodeSignature.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Code signatures answered from the package database: a file that an installed
// package owns and whose checksum matches the package's record counts as signed
// by that package; an owned file with another checksum as broken; a file no
// package owns as not signed. Links are followed to the real file first.
class DpkgSignatures : public CodeSignature::Provider
{
public:
    // `root` is where the system lies ("/"; a fixture tree in tests): the package
    // database is read from ROOT/var/lib/dpkg and every path is looked up under it.
    explicit DpkgSignatures(const QString& root);

    CodeSignature::Facts facts(const QString& path) const override;

    // The package that owns the file at `path` (links followed), or empty.
    QString owner(const QString& path) const;

    // Whether a package owns a program (in /usr/bin, /usr/sbin or /usr/games) or a
    // desktop entry (/usr/share/applications/NAME.desktop) called `name`; case ignored.
    bool ownsProgramOrEntry(const QString& name) const;

private:
    using Sums = QHash<QByteArray, QByteArray>; // real path → md5 in hex

    void readMergedFolders();
    void readOwners();
    QByteArray realForm(QByteArray listedPath) const;
    QString located(const QString& path) const;
    std::optional<QString> systemPath(const QString& locatedPath) const;
    QByteArray expectedSum(int package, const QByteArray& path) const;
    const Sums& sumsOf(int package) const;
    const Sums& conffileSums() const;

    QString m_root; // canonical, without a trailing "/" ("" for the real root)
    QString m_info;
    // Folders that are links to their /usr twins on merged-/usr systems: "/bin/" → "/usr/bin/".
    QList<std::pair<QByteArray, QByteArray>> m_merged;
    QHash<QByteArray, int> m_owners; // real path → index in m_packages
    QStringList m_packages;          // list file stems ("libc6:amd64")
    mutable QHash<int, Sums> m_sums;
    mutable std::optional<Sums> m_conffiles;
    mutable std::optional<QSet<QString>> m_programsAndEntries; // lower-cased names
};

#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>
#include <unistd.h>

// A folder tree of the fuzzer's making, for readers that walk folders below a root
// (/sys, the package database). It is made anew only when its entries change, in
// their order, in memory where /dev/shm is (on a disk, the journal and discards of
// the folders made and removed took two thirds of the time), and nothing is ever
// made outside it:
//
// - a path that is absolute or climbs out ("..") is passed over;
// - a link is checked as soon as it is made and removed unless it resolves inside
//   the tree (so a link to what no entry before it made is removed too); every link
//   left resolves inside, so every later path made through one stays inside.
class FuzzTree
{
public:
    struct Entry
    {
        enum class Kind { file, folder, link };
        Kind kind = Kind::file;
        QString path;       // relative to the root
        QByteArray content; // a file's bytes; a link's target

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    FuzzTree()
        : m_dir(QFileInfo(QStringLiteral("/dev/shm")).isDir() ? QStringLiteral("/dev/shm/brimstack-fuzz-XXXXXX")
                                                              : QDir::tempPath() + QStringLiteral("/brimstack-fuzz-XXXXXX"))
        , m_root(QFileInfo(m_dir.path()).canonicalFilePath())
    {
        if (!m_dir.isValid() || m_root.isEmpty())
            std::abort();
    }

    QString root() const { return m_root; }

    void build(const QList<Entry>& entries)
    {
        if (entries == m_built)
            return;
        // Kept for the next run: bytes of its own, never the fuzzer's, which are gone by then.
        m_built = entries;
        for (Entry& entry : m_built)
            entry.content = QByteArray(entry.content.constData(), entry.content.size());
        if (!QDir(m_root).removeRecursively() || !QDir().mkpath(m_root))
            std::abort();
        for (const Entry& entry : entries) {
            const QString path = placed(entry.path);
            if (!path.isEmpty())
                make(entry, path);
        }
    }

private:
    // `relative` below the root; empty when it names the root or lies outside it.
    QString placed(const QString& relative) const
    {
        const QString clean = QDir::cleanPath(relative);
        if (clean.isEmpty() || clean == u"." || clean == u".." || clean.startsWith(u'/')
            || clean.startsWith(QLatin1String("../")))
            return {};
        return m_root + u'/' + clean;
    }

    bool inside(const QString& path) const
    {
        const QString real = QFileInfo(path).canonicalFilePath();
        return real == m_root || real.startsWith(m_root + u'/');
    }

    void make(const Entry& entry, const QString& path)
    {
        if (entry.kind == Entry::Kind::folder) {
            QDir().mkpath(path);
            return;
        }
        QDir().mkpath(QFileInfo(path).path());
        if (entry.kind == Entry::Kind::file) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(entry.content);
        } else if (::symlink(entry.content.constData(), QFile::encodeName(path).constData()) == 0 && !inside(path)) {
            QFile::remove(path);
        }
    }

    QTemporaryDir m_dir;
    QString m_root;
    QList<Entry> m_built;
};

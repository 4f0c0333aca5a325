#pragma once

#include "support/TestDir.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A command-line tool of the test's own under a system root (BRIMSTACK_SYSROOT):
// a shell script that answers each command line with recorded output and an exit
// status, or runs a few shell lines for it, and notes every command line it was given.
class FakeTool
{
public:
    // Installs the script at `where` under `root` (a path beginning with "/").
    FakeTool(TestDir& root, const QString& where)
        : m_root(root)
        , m_script(root.path(where.mid(1)))
        , m_folder(root.createDir(QStringLiteral("fake-") + QFileInfo(where).fileName() + u'-' + QString::number(qHash(where), 16)))
    {
        write();
    }

    // `args` (the command line after the tool's name, or its start followed by "*")
    // prints `output` and exits with `status`.
    void answer(const QString& args, const QByteArray& output, int status = 0)
    {
        const QString file = m_folder + QStringLiteral("/answer%1").arg(m_branches.size());
        m_root.createFile(file.mid(m_root.path().size() + 1), output);
        run(args, QStringLiteral("cat '%1'; exit %2").arg(file).arg(status));
    }

    // `args` runs these shell lines instead.
    void run(const QString& args, const QString& lines)
    {
        m_branches.append({args, lines});
        write();
    }

    // The command lines brew was given, in order.
    QStringList calls() const
    {
        QFile log(m_folder + QStringLiteral("/calls"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QString path() const { return m_script; }

    // Shell lines that leave the marker `mine` in `folder`, then wait (at most a minute)
    // for the marker `theirs`, failing with 9 without it: two tools so made both
    // answer only when they run side by side.
    static QString meetingAt(const QString& folder, const QString& mine, const QString& theirs)
    {
        return QStringLiteral("touch '%1/%2'; i=0\n"
                              "while [ ! -e '%1/%3' ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n"
                              "[ -e '%1/%3' ] || exit 9\n")
            .arg(folder, mine, theirs);
    }

private:
    static QString pattern(const QString& args)
    {
        const bool prefix = args.endsWith(u'*');
        return u'\'' + (prefix ? args.chopped(1) : args) + u'\'' + (prefix ? QStringLiteral("*") : QString());
    }

    void write()
    {
        QString script = QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1/calls'\ncase \"$*\" in\n").arg(m_folder);
        for (const auto& [args, lines] : m_branches)
            script += QStringLiteral("  %1)\n%2\n;;\n").arg(pattern(args), lines);
        script += QStringLiteral("  *) echo \"unexpected: $*\" >&2; exit 64;;\nesac\n");
        m_root.createFile(m_script.mid(m_root.path().size() + 1), script.toUtf8());
        QFile::setPermissions(m_script, QFile::permissions(m_script) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    }

    TestDir& m_root;
    QString m_script;
    QString m_folder;
    QList<QPair<QString, QString>> m_branches;
};

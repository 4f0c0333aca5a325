#pragma once

#include "support/TestDir.h"

#include <QList>

#include <unistd.h>

// A /proc tree written by a test: each process gets the stat line the kernel would
// write (with the fields the process list reads filled in) and, when given, the
// link to its executable.
class ProcTree
{
public:
    static inline const qint64 ticks = ::sysconf(_SC_CLK_TCK);
    static inline const qint64 pageSize = ::sysconf(_SC_PAGESIZE);

    ProcTree() { dir.createFile(QStringLiteral("uptime"), QByteArray("1000.00 3000.00\n")); }

    static QByteArray statLine(int pid, const QByteArray& command, qint64 utime, qint64 stime, qint64 start,
                               qint64 rss)
    {
        QList<QByteArray> fields(22, "0");
        fields[0] = "S";
        fields[11] = QByteArray::number(utime);
        fields[12] = QByteArray::number(stime);
        fields[19] = QByteArray::number(start);
        fields[21] = QByteArray::number(rss);
        return QByteArray::number(pid) + " (" + command + ") " + fields.join(' ') + " 0 0 0\n";
    }

    void addProcess(int pid, const QByteArray& stat, const QString& exe = {})
    {
        dir.createFile(QString::number(pid) + QStringLiteral("/stat"), stat);
        if (!exe.isEmpty())
            dir.createSymlink(exe, QString::number(pid) + QStringLiteral("/exe"));
    }

    QString path() const { return dir.path(); }

    TestDir dir;
};

#pragma once

#include "devtools/DevToolStatus.h"
#include "support/FakeTool.h"
#include "support/TestDir.h"

#include <QFile>

#include <ostream>

inline void PrintTo(const DevToolStatus& status, std::ostream* os)
{
    *os << (status.isReady() ? "ready" : status.isChecking() ? "checking" : "unavailable: ") << status.message.toStdString();
}

// A system root for the test's own tools (BRIMSTACK_SYSROOT) and a home folder,
// both temporary and both restored afterwards.
class ToolRoot
{
public:
    ToolRoot()
        : m_saved(qgetenv("BRIMSTACK_SYSROOT"))
    {
        home.becomeHome();
        qputenv("BRIMSTACK_SYSROOT", sysroot.path().toUtf8());
    }
    ~ToolRoot() { qputenv("BRIMSTACK_SYSROOT", m_saved); }
    ToolRoot(const ToolRoot&) = delete;
    ToolRoot& operator=(const ToolRoot&) = delete;

    // An executable script at `where` under the system root running `body`.
    QString script(const QString& where, const QString& body)
    {
        const QString path = sysroot.createFile(where.mid(1), (QStringLiteral("#!/bin/sh\n") + body + u'\n').toUtf8());
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        return path;
    }

    // Xcode with simctl in its developer folder, as xcode-select reports it.
    void selectXcode()
    {
        const QString developer = home.createDir(QStringLiteral("Xcode.app/Contents/Developer"));
        home.createFile(QStringLiteral("Xcode.app/Contents/Developer/usr/bin/simctl"));
        script(QStringLiteral("/usr/bin/xcode-select"), QStringLiteral("echo '%1'").arg(developer));
    }

    TestDir home;
    TestDir sysroot;

private:
    QByteArray m_saved;
};

#pragma once

#include "platform/formats/PropertyList.h"
#include "support/TestDir.h"

#include <QFile>
#include <QProcess>
#include <QVariantMap>

// A home folder and a system root (BRIMSTACK_SYSROOT) of their own, filled with
// application bundles, Library items and launchd property lists.
class AppFixture
{
public:
    AppFixture()
        : m_savedSysroot(qgetenv("BRIMSTACK_SYSROOT"))
    {
        m_home.becomeHome();
        qputenv("BRIMSTACK_SYSROOT", m_sysroot.path().toUtf8());
    }

    ~AppFixture()
    {
        for (QProcess* process : m_processes) {
            process->kill();
            process->waitForFinished();
            delete process;
        }
        if (m_savedSysroot.isEmpty())
            qunsetenv("BRIMSTACK_SYSROOT");
        else
            qputenv("BRIMSTACK_SYSROOT", m_savedSysroot);
    }

    TestDir& home() { return m_home; }
    TestDir& sysroot() { return m_sysroot; }

    // A bundle at `relative` under the system root with this Info.plist.
    QString createBundle(const QString& relative, const QVariantMap& info,
                         PropertyList::Format format = PropertyList::Format::Xml)
    {
        m_sysroot.createFile(relative + QStringLiteral("/Contents/Info.plist"),
                             PropertyList::write(info, format));
        return m_sysroot.path(relative);
    }

    static QVariantMap bundleInfo(const QString& identifier, const QString& name = {})
    {
        QVariantMap info{{QStringLiteral("CFBundleIdentifier"), identifier}};
        if (!name.isEmpty())
            info.insert(QStringLiteral("CFBundleName"), name);
        return info;
    }

    // A launchd property list that runs `program`.
    static QByteArray launchPlist(const QString& program, bool asArguments = false)
    {
        const QVariantMap plist = asArguments ? QVariantMap {{QStringLiteral("ProgramArguments"),
                                                              QStringList {program, QStringLiteral("-v")}}}
                                              : QVariantMap {{QStringLiteral("Program"), program}};
        return PropertyList::write(plist, PropertyList::Format::Xml);
    }

    // Starts a copy of `sleep` placed at `relative` (a path inside a bundle) and
    // returns its pid; the process is ended with the fixture.
    qint64 runExecutableAt(const QString& relative)
    {
        return startAt(relative)->processId();
    }

    // The same, giving the process itself.
    QProcess* startAt(const QString& relative)
    {
        const QString path = m_sysroot.path(relative);
        m_sysroot.createDir(relative.section(u'/', 0, -2));
        QFile::copy(QStringLiteral("/bin/sleep"), path);
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        auto* process = new QProcess;
        process->start(path, {QStringLiteral("60")});
        process->waitForStarted();
        m_processes.append(process);
        return process;
    }

private:
    TestDir m_home;
    TestDir m_sysroot;
    QByteArray m_savedSysroot;
    QList<QProcess*> m_processes;
};

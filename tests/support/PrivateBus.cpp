/*
 * Starts a private dbus-daemon from a configuration written into a temporary folder, reads the bus
 * address from the daemon's first line of output, and hands out named connections that the
 * destructor closes before killing the daemon. Any failure while starting leaves the address
 * empty, which is what isRunning reports.
 */
#include "PrivateBus.h"

#include "Wait.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {

// Everyone may own and call anything; no service directory, so nothing installed on
// the machine is ever started by the bus.
const QByteArray kConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

PrivateBus::PrivateBus()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    // A missing daemon or a short write leaves the address empty, so isRunning is false.
    if (daemon.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(kConfig) != kConfig.size())
        return;
    file.close();
    m_daemon.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                            QStringLiteral("--print-address=1")});
    // With --print-address=1 the daemon writes its address to standard output, and only the first
    // line is read.
    if (m_daemon.waitForReadyRead(kPatienceMs))
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    // Connections are closed before the daemon is killed.
    for (const QString& name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    m_daemon.kill();
    m_daemon.waitForFinished();
}

QDBusConnection PrivateBus::connect(const QString& name)
{
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

bool waitUntil(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kPatienceMs);
}

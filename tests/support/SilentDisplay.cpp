/*
 * Opens a listening Unix socket under an abstract name for the first display number, from 3100 to
 * 3899, whose /tmp/.X11-unix file is absent, and starts `sleep` processes whose DISPLAY names that
 * display. The listener stays open and never accepts until the SilentDisplay is destroyed.
 */
#include "support/SilentDisplay.h"

#include "support/Wait.h"

#include <QProcessEnvironment>

#include <QByteArray>

#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

SilentDisplay::SilentDisplay()
{
    // The loop stops at the first number that binds and listens; if none does, m_display stays
    // empty.
    for (int number = 3100; number < 3900 && m_display.isEmpty(); ++number) {
        const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(number);
        if (::access(path.constData(), F_OK) == 0)
            continue;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path[0] stays zero from the value-initialisation, which makes the name abstract; the
        // path follows with no terminating zero, and the length counts exactly those bytes.
        std::memcpy(address.sun_path + 1, path.constData(), std::size_t(path.size()));
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(path.size()));
        if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(fd, 64) == 0) {
            m_listener = fd;
            m_display = QStringLiteral(":") + QString::number(number);
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
}

SilentDisplay::~SilentDisplay()
{
    if (m_listener >= 0)
        ::close(m_listener);
}

ProcessOnDisplay::ProcessOnDisplay(const QString& display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    m_process.setProcessEnvironment(environment);
    m_process.start(QStringLiteral("/bin/sleep"), {QStringLiteral("600")});
    m_process.waitForStarted();
}

ProcessOnDisplay::~ProcessOnDisplay()
{
    m_process.kill();
    m_process.waitForFinished(kPatienceMs);
}

ProcessList::Process ProcessOnDisplay::record() const
{
    return ProcessList::find(int(m_process.processId())).value_or(ProcessList::Process{});
}

bool ProcessOnDisplay::running()
{
    // True only when the process has not ended within 200 ms of this call.
    return m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(200);
}

bool ProcessOnDisplay::endedBySignal()
{
    const bool ended = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(kPatienceMs);
    return ended && m_process.exitStatus() == QProcess::CrashExit;
}

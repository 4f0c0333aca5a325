/*
 * Opens a pidfd by system call, sends signals through it, and closes it in the destructor.
 */
#include "platform/processes/ProcessHandle.h"

#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>

// m_openError reads m_descriptor, so it must stay declared after it; a pid of 0 or less opens
// nothing and reports ESRCH.
ProcessHandle::ProcessHandle(int pid)
    : m_descriptor(pid > 0 ? int(::syscall(SYS_pidfd_open, pid, 0)) : -1)
    , m_openError(m_descriptor < 0 ? (pid > 0 ? errno : ESRCH) : 0)
{
}

ProcessHandle::~ProcessHandle()
{
    if (m_descriptor >= 0)
        ::syscall(SYS_close, m_descriptor);
}

bool ProcessHandle::signal(int number) const
{
    return m_descriptor >= 0 && ::syscall(SYS_pidfd_send_signal, m_descriptor, number, nullptr, 0) == 0;
}

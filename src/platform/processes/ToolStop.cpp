/*
 * Records a stop request in an atomic flag and writes to an eventfd, so a run polling that
 * descriptor wakes at once.
 */
#include "platform/processes/ToolStop.h"

#include <sys/eventfd.h>
#include <unistd.h>

ToolStop::ToolStop()
    : m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

ToolStop::~ToolStop()
{
    if (m_wake >= 0)
        ::close(m_wake);
}

void ToolStop::request()
{
    // The flag is set before the write, so a run woken by the descriptor already sees requested()
    // as true.
    m_requested.store(true);
    if (m_wake >= 0) {
        const eventfd_t one = 1;
        // If eventfd failed, m_wake is -1 and only the flag is set; the descriptor is
        // non-blocking, so this write never blocks.
        [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    }
}

#include "util/Pools.h"

#include "platform/formats/PictureLimit.h"

#include <QThread>

#include <algorithm>

Pools::Pools()
    : m_decoding(PictureLimit::decodingBudget)
{
    const int cores = QThread::idealThreadCount();
    // A scan mostly waits on the disk or a tool; several may run at once.
    m_scans.setMaxThreadCount(std::max(4, cores));
    m_walks.setMaxThreadCount(cores);
    m_interactive.setMaxThreadCount(std::clamp(cores / 2, 2, 4));
    // Threads that mostly sleep: one for each quit a person may have pending (a
    // Quit per listed process, one per browser), so none waits behind another.
    m_quits.setMaxThreadCount(maxPendingQuits);
}

// Scans and interactive tasks may hand work to the walks pool: it goes last.
Pools::~Pools()
{
    m_stopping.request_stop();
    m_scans.waitForDone();
    m_interactive.waitForDone();
    m_quits.waitForDone();
    m_walks.waitForDone();
}

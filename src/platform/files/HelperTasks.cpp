/*
 * Each Helper runs its work, then lowers a pending count shared under the mutex; `finish` sets a
 * flag that stops further starts, takes queued helpers back out of the pool, and waits on the
 * condition variable until the count is 0.
 */
#include "platform/files/HelperTasks.h"

#include <QRunnable>

class HelperTasks::Helper : public QRunnable
{
public:
    Helper(HelperTasks& owner, std::function<void()> work)
        : m_owner(owner)
        , m_work(std::move(work))
    {
        // The pool must not delete a helper: m_helpers owns it, and finish still needs the address
        // for tryTake.
        setAutoDelete(false);
    }

    void run() override
    {
        m_work();
        // Last: once it has returned, `finish` may return and this helper be gone.
        m_owner.helperDone();
    }

private:
    HelperTasks& m_owner;
    std::function<void()> m_work;
};

HelperTasks::HelperTasks(QThreadPool& pool)
    : m_pool(pool)
{
}

HelperTasks::~HelperTasks()
{
    finish();
}

void HelperTasks::start(std::function<void()> work)
{
    std::lock_guard lock(m_mutex);
    if (m_finishing)
        return;
    m_helpers.push_back(std::make_unique<Helper>(*this, std::move(work)));
    ++m_pending;
    m_pool.start(m_helpers.back().get());
}

void HelperTasks::finish()
{
    std::unique_lock lock(m_mutex);
    m_finishing = true;
    for (const std::unique_ptr<Helper>& helper : m_helpers) {
        // tryTake succeeds only for a helper that has not started; it will never call helperDone,
        // so the count drops here instead.
        if (m_pool.tryTake(helper.get()))
            --m_pending;
    }
    m_allDone.wait(lock, [this] { return m_pending == 0; });
}

void HelperTasks::helperDone()
{
    std::lock_guard lock(m_mutex);
    if (--m_pending == 0)
        m_allDone.notify_all();
}

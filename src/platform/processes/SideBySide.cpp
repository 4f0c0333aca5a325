#include "platform/processes/SideBySide.h"

#include <QRunnable>

class SideBySide::Piece : public QRunnable
{
public:
    Piece(SideBySide& owner, std::function<void()> work)
        : m_owner(owner)
        , m_work(std::move(work))
    {
        setAutoDelete(false);
    }

    void run() override
    {
        m_work();
        // Last: once it is marked done, the owner may return and this piece be gone.
        std::lock_guard lock(m_owner.m_mutex);
        m_finished = true;
        m_owner.m_done.notify_all();
    }

    bool finished() const { return m_finished; } // under the owner's mutex

private:
    SideBySide& m_owner;
    std::function<void()> m_work;
    bool m_finished = false;
};

SideBySide::SideBySide(QThreadPool* pool)
    : m_pool(pool)
{
}

SideBySide::~SideBySide()
{
    for (int number = 0; number < int(m_pieces.size()); ++number)
        wait(number);
}

int SideBySide::start(std::function<void()> piece)
{
    std::lock_guard lock(m_mutex);
    m_pieces.push_back(std::make_unique<Piece>(*this, std::move(piece)));
    if (m_pool)
        m_pool->start(m_pieces.back().get());
    return int(m_pieces.size()) - 1;
}

void SideBySide::wait(int number)
{
    Piece* piece = nullptr;
    {
        std::lock_guard lock(m_mutex);
        piece = m_pieces.at(std::size_t(number)).get();
        if (piece->finished())
            return;
    }
    // Not taken by a thread of the pool yet (or no pool): it runs here.
    if (!m_pool || m_pool->tryTake(piece)) {
        piece->run();
        return;
    }
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [piece] { return piece->finished(); });
}

#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A FIFO at `path` that nobody writes to: opening it for reading the usual way waits
// for ever. `returnsOnItsOwn` runs a reader on the calling thread (the GUI thread, for
// a widget) and tells whether it came back by itself in time; if it did not, a
// watchdog lets it go (opens the FIFO for writing and closes it again), so that a
// reader that blocks fails its test rather than hanging it.
class Fifo
{
public:
    explicit Fifo(const QString& path)
        : m_path(QFile::encodeName(path))
    {
        ::mkfifo(m_path.constData(), 0600);
    }

    bool returnsOnItsOwn(const std::function<void()>& reader, std::chrono::seconds wait = std::chrono::seconds(5)) const
    {
        std::atomic<bool> done = false;
        std::atomic<bool> released = false;
        std::thread watchdog([&] {
            const auto deadline = std::chrono::steady_clock::now() + wait;
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (std::chrono::steady_clock::now() < deadline)
                    continue;
                released = true;
                const int writer = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0)
                    ::close(writer);
            }
        });
        reader();
        done = true;
        watchdog.join();
        return !released;
    }

private:
    QByteArray m_path;
};

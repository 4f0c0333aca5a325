#pragma once

#include <QString>

#include <mutex>

// The folder the project walk is in, written by the walk's threads and read by
// the model's watcher; every access holds the lock.
class DevWalkProgress
{
public:
    void setCurrent(QString text)
    {
        const std::lock_guard lock(m_lock);
        m_current = std::move(text);
    }

    QString current() const
    {
        const std::lock_guard lock(m_lock);
        return m_current;
    }

private:
    mutable std::mutex m_lock;
    QString m_current;
};

#pragma once

#include "support/FakeRemoval.h"
#include "support/HomeTest.h"
#include "support/Wait.h"

#include <QFuture>
#include <QPromise>
#include <QTest>

#include "spacemap/DozozEdorModel.h"
#include "spacemap/SpaceSizes.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include <condition_variable>
#include <mutex>

// A level measure the test holds back: every call is recorded and waits until the
// test releases it (it then reports each entry's real size) or the model stops it.
// A stopped call still reports afterwards, as a walk finishing late would.
class GatedMeasure
{
public:
    SpaceSizes::Measure measure()
    {
        return [this](const QList<QByteArray>& paths, QThreadPool& pool, std::stop_token stop,
                      const SpaceSizes::Sized& sized) {
            {
                std::unique_lock lock(m_mutex);
                QStringList decoded;
                for (const QByteArray& path : paths)
                    decoded.append(QFile::decodeName(path));
                m_calls.append(decoded);
                m_changed.notify_all();
                m_changed.wait(lock, stop, [this] { return m_open; });
                if (stop.stop_requested())
                    ++m_stopped;
                m_changed.notify_all();
            }
            SpaceSizes::measure(paths, pool, {}, sized);
            std::lock_guard lock(m_mutex);
            ++m_returned;
        };
    }

    void release()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

    QList<QStringList> calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    int stopped() const
    {
        std::lock_guard lock(m_mutex);
        return m_stopped;
    }
    // Calls that have reported everything they were going to.
    int returned() const
    {
        std::lock_guard lock(m_mutex);
        return m_returned;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    QList<QStringList> m_calls;
    int m_stopped = 0;
    int m_returned = 0;
    bool m_open = false;
};

// The real measure, counting its calls.
class CountedMeasure
{
public:
    SpaceSizes::Measure measure()
    {
        return [this](const QList<QByteArray>& paths, QThreadPool& pool, std::stop_token stop,
                      const SpaceSizes::Sized& sized) {
            ++calls;
            SpaceSizes::measure(paths, pool, std::move(stop), sized);
        };
    }
    std::atomic<int> calls{0};
};

inline bool waitUntilMeasured(const DozozEdorModel& model)
{
    return QTest::qWaitFor([&] { return !model.loading(); }, 10000);
}

inline const SpaceItem* itemNamed(const QList<SpaceItem>& items, const QString& name)
{
    for (const SpaceItem& item : items) {
        if (item.name() == name)
            return &item;
    }
    return nullptr;
}

inline QStringList namesOf(const QList<SpaceItem>& items)
{
    QStringList names;
    for (const SpaceItem& item : items)
        names.append(item.name());
    return names;
}

#pragma once

#include <QFuture>
#include <QTest>

// Spins the event loop until the future is done.
template<class T>
bool waitFor(const QFuture<T>& future, int timeoutMs = 10000)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs);
}

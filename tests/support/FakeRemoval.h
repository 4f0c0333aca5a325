#pragma once

#include "removal/RemovalOutcome.h"
#include "removal/ReviewStep.h"

#include <gtest/gtest.h>

#include <QFuture>
#include <QList>
#include <QPromise>

#include <memory>
#include <optional>

// The outcome of a removal of `urls` in which the first `removed` went (deleted,
// 4096 bytes each) and the rest failed for `reason`.
inline RemovalOutcome partlyRemoved(const QList<QUrl>& urls, int removed, const QString& reason)
{
    RemovalOutcome outcome;
    for (qsizetype i = 0; i < urls.size(); ++i) {
        if (i < removed)
            outcome.removed.insert(urls[i]);
        else
            outcome.failed.append(urls[i]);
    }
    outcome.deleted = removed;
    outcome.freed = 4096 * removed;
    if (!outcome.failed.isEmpty())
        outcome.errorMessage = reason;
    return outcome;
}

// A removal service that records every plan and answers when the test says so.
class FakeRemoval
{
public:
    ReviewStep step()
    {
        return [this](const RemovalPlan& plan) {
            plans.append(plan);
            m_pending = std::make_shared<QPromise<std::optional<RemovalOutcome>>>();
            m_pending->start();
            return m_pending->future();
        };
    }

    void answer(const std::optional<RemovalOutcome>& outcome)
    {
        ASSERT_TRUE(m_pending);
        m_pending->addResult(outcome);
        m_pending->finish();
        m_pending.reset();
    }

    QList<RemovalPlan> plans;

private:
    std::shared_ptr<QPromise<std::optional<RemovalOutcome>>> m_pending;
};

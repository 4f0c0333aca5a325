#pragma once

#include "removal/ReviewStep.h"

#include <gtest/gtest.h>

#include <QFuture>
#include <QList>
#include <QPromise>

#include <memory>
#include <optional>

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

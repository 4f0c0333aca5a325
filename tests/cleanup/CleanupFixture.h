#pragma once

#include "cleanup/CleanupModel.h"
#include "cleanup/JunkScan.h"
#include "cleanup/JunkTable.h"
#include "support/TestDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QFuture>
#include <QPromise>
#include <QTest>

#include <memory>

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

inline const JunkSpec& specWithId(const QString& id)
{
    for (const JunkSpec& spec : JunkTable::specs()) {
        if (spec.id == id)
            return spec;
    }
    ADD_FAILURE() << "no junk category " << id.toStdString();
    return JunkTable::specs().first();
}

inline QStringList fileNames(const QList<JunkItem>& items)
{
    QStringList names;
    for (const JunkItem& item : items)
        names.append(item.url.fileName());
    return names;
}

// A temporary home folder for each test.
class HomeTest : public ::testing::Test
{
protected:
    void SetUp() override { home.becomeHome(); }

    TestDir home;
};

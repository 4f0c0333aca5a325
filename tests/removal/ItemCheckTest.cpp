/*
 * Tests that each plan item's check, run just before removal, decides whether the item is removed
 * or kept. The fixture builds a RemovalCenter on a temporary home. It makes checked items whose
 * check lambda records whether it ever ran on the main thread. One helper drives review, confirm
 * and the wait for the answer. The tests compare the outcome's removed set, freed bytes, failed
 * list and message with what is left on disk, the administrator scripts and the history.
 */
#include "removal/RemovalCenter.h"
#include "RemovalTestKit.h"
#include "support/TestSettings.h"
#include "util/Pools.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// An item's check runs off the main thread just before the item is removed; a
// refusal keeps the item, counts it as failed and says so in the outcome.
class ItemCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home.becomeHome();
        // The center's history file is placed inside this test's own home folder, so each test
        // starts with an empty history.
        center = std::make_unique<RemovalCenter>(pools, testSettings().defaults, testSettings().exclusions, home.path(u"history.json"_s));
    }

    PlanItem checked(const QString& name, bool passes, bool needsAdmin = false)
    {
        PlanItem item = planItem(tree.createFile(name), 10, needsAdmin);
        // The lambda captures this and passes by value. onMainThread only ever turns from false to
        // true, so a single main-thread call anywhere in a test makes the final EXPECT_FALSE fail.
        item.check = [this, passes] {
            onMainThread = onMainThread || QThread::currentThread() == QCoreApplication::instance()->thread();
            return passes;
        };
        return item;
    }

    RemovalOutcome removeAll(RemovalPlan plan)
    {
        plan.title = u"Test"_s;
        plan.module = u"Test"_s;
        QFuture<RemovalCenter::Answer> answer = center->review(plan);
        // pending() is dereferenced as is, so review must have left a plan waiting for
        // confirmation before this line runs.
        center->confirm(*center->pending());
        EXPECT_TRUE(waitFor(answer));
        // When the answer carries no outcome, an empty one is returned, so the test's own
        // expectations report what is missing.
        return answer.result().value_or(RemovalOutcome{});
    }

    TestDir home;
    TestDir tree;
    FakeAdmin admin;
    Pools pools;
    std::unique_ptr<RemovalCenter> center;
    std::atomic<bool> onMainThread{false};
};

TEST_F(ItemCheckTest, ARefusedItemStaysAndCountsAsFailed)
{
    RemovalPlan plan;
    // The checked items are 10 bytes each and the unchecked one is 5, so removing "goes" and
    // "unchecked" frees 10 + 5 = 15.
    plan.items = {checked(u"goes"_s, true), checked(u"stays"_s, false), planItem(tree.createFile(u"unchecked"_s), 5)};
    const RemovalOutcome outcome = removeAll(plan);
    EXPECT_EQ(outcome.removed, (QSet<QUrl>{plan.items[0].url, plan.items[2].url}));
    EXPECT_EQ(outcome.freed, 15);
    EXPECT_EQ(outcome.failed, QList<QUrl>{plan.items[1].url});
    EXPECT_EQ(outcome.errorMessage, u"1 item changed since it was found and was kept."_s);
    EXPECT_TRUE(existsOnDisk(tree.path(u"stays"_s)));
    EXPECT_FALSE(existsOnDisk(tree.path(u"goes"_s)));
    EXPECT_FALSE(onMainThread);
    // Only the two removed items reach the history; the refused one adds no entry.
    EXPECT_EQ(center->history().size(), 2);
}

TEST_F(ItemCheckTest, TheAdministratorPassSkipsRefusedItemsAndThePlanNamesThem)
{
    RemovalPlan plan;
    // Two items need the administrator and only adminGoes passes its check, so the single admin
    // script must leave adminStays out.
    plan.items = {checked(u"adminGoes"_s, true, true), checked(u"adminStays"_s, false, true),
                  checked(u"stays"_s, false)};
    // keptMessage replaces the default wording; its count of 2 covers both refused items, the
    // admin one and the plain one.
    plan.keptMessage = [](qsizetype count) { return u"%1 copies changed since the scan and were kept."_s.arg(count); };
    const RemovalOutcome outcome = removeAll(plan);
    EXPECT_EQ(outcome.removed, QSet<QUrl>{plan.items[0].url});
    EXPECT_EQ(outcome.failed.size(), 2);
    EXPECT_EQ(outcome.errorMessage, u"2 copies changed since the scan and were kept."_s);
    ASSERT_EQ(admin.scripts().size(), 1);
    EXPECT_FALSE(admin.scripts().first().contains(u"adminStays"_s));
    EXPECT_TRUE(existsOnDisk(tree.path(u"adminStays"_s)));
    EXPECT_FALSE(onMainThread);
}

} // namespace

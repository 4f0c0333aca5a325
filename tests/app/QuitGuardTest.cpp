#include "app/QuitGuard.h"

#include "ShellFixture.h"
#include "support/Wait.h"

#include <QPromise>
#include <QTest>

namespace {

class QuitGuardTest : public ShellFixture
{
protected:
    QuitGuardTest()
        : guard(*removal, [this] { historyAtQuit.append(removal->history().size()); })
    {
        application.installEventFilter(&guard);
    }

    // Asks the stand-in application to quit; true when the guard held it back.
    bool askToQuit()
    {
        QEvent quit(QEvent::Quit);
        // sendEvent answers the filter's verdict: true when the guard consumed the Quit event.
        return QCoreApplication::sendEvent(&application, &quit);
    }

    // A removal of one file that stays working until `prelude` is finished.
    void startRemoval()
    {
        // The promise is started but not finished, so the removal stays working until the test
        // calls finish.
        prelude.start();
        RemovalPlan plan;
        plan.title = QStringLiteral("Test");
        plan.module = QStringLiteral("Cleanup");
        // Removed outright rather than trashed; the end of the test checks that the file is gone.
        plan.toTrash = false;
        PlanItem item;
        item.url = QUrl::fromLocalFile(home.createFile(QStringLiteral("junk/a.log"), 4096));
        item.size = 4096;
        plan.items.append(item);
        plan.prelude = [this] { return prelude.future(); };
        removal->review(plan);
        ASSERT_TRUE(removal->pending());
        removal->confirm(*removal->pending());
        ASSERT_TRUE(removal->working());
    }

    QList<qsizetype> historyAtQuit;
    QuitGuard guard;
    QObject application; // stands in for the application object
    QPromise<void> prelude;
};

TEST_F(QuitGuardTest, WithNoRemovalTheQuitGoesThrough)
{
    EXPECT_FALSE(askToQuit());
    EXPECT_FALSE(guard.isHolding());
}

TEST_F(QuitGuardTest, AQuitDuringARemovalWaitsUntilItIsRecorded)
{
    startRemoval();

    EXPECT_TRUE(askToQuit());
    EXPECT_TRUE(guard.isHolding());
    settle();
    EXPECT_TRUE(historyAtQuit.isEmpty());

    prelude.finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !historyAtQuit.isEmpty(); }, kPatienceMs));
    // Exactly one call, made after the removal was recorded as one history entry.
    EXPECT_EQ(historyAtQuit, QList<qsizetype>{1});
    EXPECT_FALSE(guard.isHolding());
    EXPECT_FALSE(QFile::exists(home.path(QStringLiteral("junk/a.log"))));
}

} // namespace

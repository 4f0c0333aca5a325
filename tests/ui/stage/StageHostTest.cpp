/*
 * Tests StageHost, which turns scan phases into step screens built on demand. CountingHost gives
 * it factories that count each build, so the tests can check four things: a step is built once
 * when it first appears, it is reused while it stays on screen, it is rebuilt on request, and it
 * is forgotten once an unrelated widget takes the stage.
 */
#include "ui/stage/ScanningView.h"
#include "ui/stage/StageHost.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Step = StageHost::Step;

// A host whose steps count how often each was made.
struct CountingHost
{
    CountingHost()
    {
        // Each factory bumps made[step] and then returns a fresh widget, so the counts show every
        // time the host builds that step.
        const auto maker = [this](Step step) {
            return [this, step] {
                ++made[step];
                return new QWidget;
            };
        };
        // The scanning step is given as a module, a title and a detail callback, not a factory.
        // The callback reads the detail field when it is called, so changing the field later shows
        // whether the host asks again.
        host.setSteps({.intro = maker(Step::intro),
                       .scanning = {Module::duplicates, QStringLiteral("Looking…"), [this] { return detail; }},
                       .results = maker(Step::results),
                       .done = maker(Step::done)});
    }

    // Null unless the current stage widget is a ScanningView.
    ScanningView* scanning() const { return qobject_cast<ScanningView*>(host.stage()); }

    StageHost host;
    std::map<Step, int> made;
    QString detail = QStringLiteral("first");
};

TEST(StageHostTest, FollowsThePhaseAndMakesAStepOnlyWhenItComes)
{
    CountingHost h;
    h.host.showPhase(ScanPhase::intro);
    // The second call for the same phase must not build intro again, so its count stays at 1.
    h.host.showPhase(ScanPhase::intro);
    EXPECT_EQ(h.host.step(), Step::intro);
    EXPECT_EQ(h.made[Step::intro], 1);

    h.host.showPhase(ScanPhase::scanning);
    ASSERT_TRUE(h.scanning());
    EXPECT_EQ(h.scanning()->title(), QStringLiteral("Looking…"));
    EXPECT_EQ(h.scanning()->detail(), QStringLiteral("first"));
    ScanningView* const shown = h.scanning();
    h.detail = QStringLiteral("second");
    h.host.refreshScanningDetail();
    h.host.showPhase(ScanPhase::scanning);
    EXPECT_EQ(h.scanning(), shown); // the same screen, its detail read again
    EXPECT_EQ(shown->detail(), QStringLiteral("second"));

    h.host.showPhase(ScanPhase::results);
    EXPECT_EQ(h.host.step(), Step::results);
    // The second argument keeps the results screen on screen through rescanning without rebuilding
    // it, so the results count stays at 1.
    h.host.showPhase(ScanPhase::rescanning, Step::results); // results stay through a later scan
    EXPECT_EQ(h.made[Step::results], 1);
    // Without that argument, rescanning switches to the scanning step, so returning to results
    // builds it a second time.
    h.host.showPhase(ScanPhase::rescanning);
    EXPECT_EQ(h.host.step(), Step::scanning);
    h.host.showPhase(ScanPhase::results);
    EXPECT_EQ(h.made[Step::results], 2);
}

TEST(StageHostTest, RemakesTheStepOnScreenAndForgetsStepsForAScreenOfItsOwn)
{
    CountingHost h;
    h.host.showStep(Step::done);
    h.host.remakeStep();
    EXPECT_EQ(h.made[Step::done], 2);
    EXPECT_EQ(h.host.step(), Step::done);

    // Once a foreign widget takes the stage, the host reports no step and has nothing to remake,
    // so done's count only reaches 3 through showStep.
    h.host.setStage(new QWidget);
    EXPECT_EQ(h.host.step(), Step::none);
    h.host.remakeStep(); // nothing of the steps is on screen
    h.host.showStep(Step::done);
    EXPECT_EQ(h.made[Step::done], 3);
}

} // namespace

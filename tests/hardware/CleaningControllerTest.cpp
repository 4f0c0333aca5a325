#include "hardware/CleaningController.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Time = CleaningController::Time;

const Time t0{};

class CleaningControllerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(cleaning.start(t0, 1)); }

    CleaningController cleaning;
};

TEST(CleaningControllerStart, NeedsAScreenAndStartsOnce)
{
    CleaningController cleaning;
    EXPECT_FALSE(cleaning.start(t0, 0));
    EXPECT_FALSE(cleaning.running());
    EXPECT_TRUE(cleaning.start(t0, 2));
    EXPECT_FALSE(cleaning.start(t0 + 1s, 2));
    EXPECT_EQ(cleaning.remaining(), 60);
}

TEST_F(CleaningControllerTest, AShortHoldOnlyMovesTheRing)
{
    cleaning.keyDown(t0 + 1s, false);
    EXPECT_TRUE(cleaning.tick(t0 + 2s));
    EXPECT_DOUBLE_EQ(cleaning.escProgress(), 0.5);
    cleaning.keyUp(t0 + 2s);
    EXPECT_TRUE(cleaning.tick(t0 + 2s + CleaningController::repeatGap + 10ms));
    EXPECT_DOUBLE_EQ(cleaning.escProgress(), 0);
    EXPECT_TRUE(cleaning.tick(t0 + 3500ms));
    EXPECT_TRUE(cleaning.running());
}

TEST_F(CleaningControllerTest, HoldingEscForTwoSecondsEnds)
{
    cleaning.keyDown(t0 + 1s, false);
    EXPECT_TRUE(cleaning.tick(t0 + 2950ms));
    EXPECT_NEAR(cleaning.escProgress(), 0.975, 1e-9);
    EXPECT_FALSE(cleaning.tick(t0 + 3s));
    EXPECT_FALSE(cleaning.running());
    EXPECT_DOUBLE_EQ(cleaning.escProgress(), 0);
}

TEST_F(CleaningControllerTest, KeyRepeatsDoNotRestartTheHold)
{
    cleaning.keyDown(t0 + 1s, false);
    cleaning.keyDown(t0 + 1500ms, true);  // the keyboard's repeat
    cleaning.keyDown(t0 + 2000ms, false); // a second down without an up
    EXPECT_FALSE(cleaning.tick(t0 + 3s));
}

// Under X a held key repeats as release and press pairs, some without the
// repeat flag: the hold goes on from the first press, and ends the mode 2 s after it.
TEST_F(CleaningControllerTest, ReleaseAndPressPairsAreOneHold)
{
    cleaning.keyDown(t0 + 1s, false);
    for (auto at = t0 + 1500ms; at < t0 + 3s; at += 30ms) {
        cleaning.keyUp(at);
        cleaning.keyDown(at + 1ms, false);
        if (at < t0 + 2950ms) {
            EXPECT_TRUE(cleaning.tick(at + 2ms));
        }
    }
    EXPECT_NEAR(cleaning.escProgress(), 0.97, 0.02);
    EXPECT_FALSE(cleaning.tick(t0 + 3s));
    EXPECT_FALSE(cleaning.running());
}

// A tick between the release and the press of a pair neither ends the hold nor
// ends the mode.
TEST_F(CleaningControllerTest, ATickWithinTheGapWaits)
{
    cleaning.keyDown(t0 + 1s, false);
    cleaning.keyUp(t0 + 3s);
    EXPECT_TRUE(cleaning.tick(t0 + 3s + CleaningController::repeatGap / 2));
    cleaning.keyDown(t0 + 3s + CleaningController::repeatGap - 1ms, false);
    EXPECT_FALSE(cleaning.tick(t0 + 3s + CleaningController::repeatGap));
}

TEST_F(CleaningControllerTest, APressAfterAReleaseIsTimedAfresh)
{
    // A release that the next tick finds still up ends the hold.
    cleaning.keyDown(t0 + 1s, false);
    cleaning.keyUp(t0 + 1500ms);
    EXPECT_TRUE(cleaning.tick(t0 + 1700ms));
    cleaning.keyDown(t0 + 2s, false);
    EXPECT_TRUE(cleaning.tick(t0 + 3500ms));
    EXPECT_FALSE(cleaning.tick(t0 + 4s));

    // So does one followed by a press only after the gap, before any tick.
    ASSERT_TRUE(cleaning.start(t0 + 10s, 1));
    cleaning.keyDown(t0 + 10s, false);
    cleaning.keyUp(t0 + 11s);
    cleaning.keyDown(t0 + 11s + CleaningController::repeatGap + 50ms, false);
    EXPECT_TRUE(cleaning.tick(t0 + 12500ms));
    EXPECT_FALSE(cleaning.tick(t0 + 13200ms));
}

TEST_F(CleaningControllerTest, CountsDownAndEndsAfterSixtySeconds)
{
    EXPECT_TRUE(cleaning.tick(t0 + 50ms));
    EXPECT_EQ(cleaning.remaining(), 60);
    EXPECT_TRUE(cleaning.tick(t0 + 1s));
    EXPECT_EQ(cleaning.remaining(), 59);
    EXPECT_TRUE(cleaning.tick(t0 + 59'950ms));
    EXPECT_EQ(cleaning.remaining(), 1);
    EXPECT_FALSE(cleaning.tick(t0 + 60'010ms));
    EXPECT_EQ(cleaning.remaining(), 0);
    EXPECT_FALSE(cleaning.running());
    EXPECT_FALSE(cleaning.tick(t0 + 61s)); // a late tick finds nothing to do
}

TEST_F(CleaningControllerTest, LosingActivationEnds)
{
    cleaning.deactivated();
    EXPECT_FALSE(cleaning.running());
    EXPECT_TRUE(cleaning.start(t0 + 5s, 1)); // and it can start again
}

} // namespace

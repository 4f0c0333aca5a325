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
    cleaning.keyUp();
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

TEST_F(CleaningControllerTest, APressAfterAReleaseIsTimedAfresh)
{
    cleaning.keyDown(t0 + 1s, false);
    cleaning.keyUp();
    cleaning.keyDown(t0 + 2s, false);
    EXPECT_TRUE(cleaning.tick(t0 + 3500ms));
    EXPECT_FALSE(cleaning.tick(t0 + 4s));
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

/*
 * Checks that Compositor reads the screen number out of a DISPLAY value, and that it reports no
 * compositing on the offscreen platform.
 */
#include "platform/desktop/Compositor.h"

#include <gtest/gtest.h>

namespace {

TEST(CompositorTest, ScreenNumberOfTheDisplay)
{
    const struct {
        const char* display;
        int screen;
    } cases[] = {
        {":0", 0}, {":55", 0}, {":1.2", 2}, {"localhost:10.1", 1}, {"[::1]:3.4", 4}, {"", 0}, {":0.x", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Compositor::screenNumber(QString::fromLatin1(c.display)), c.screen) << c.display;
}

// Tests run on the offscreen platform, which composites nothing.
TEST(CompositorTest, OffscreenDoesNotComposite)
{
    EXPECT_FALSE(Compositor::isActive());
}

} // namespace

#include "support/QtPrinters.h"
#include "util/StandardPath.h"

#include <gtest/gtest.h>

TEST(StandardPath, ResolvesDotsAndTrailingSeparator)
{
    EXPECT_EQ(standardizedPath("/System/Library/A/../B"), "/System/Library/B");
    EXPECT_EQ(standardizedPath("/a/./b/"), "/a/b");
    EXPECT_EQ(standardizedPath("/"), "/");
}

TEST(StandardPath, WithinNeedsTheSeparator)
{
    EXPECT_TRUE(isPathWithin("/usr", "/usr"));
    EXPECT_TRUE(isPathWithin("/usr/local/bin", "/usr"));
    EXPECT_FALSE(isPathWithin("/usrdata", "/usr"));
    EXPECT_TRUE(isPathWithin("/anything", "/"));
}

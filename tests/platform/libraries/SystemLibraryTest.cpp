/*
 * Checks that SystemLibrary opens a library by soname and gives back typed function pointers
 * through resolve. Each failure is reported as one line in error(), and a library that fails to
 * load makes every lookup fail with the pointer left null.
 */
#include "platform/libraries/SystemLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(SystemLibraryTest, OpensBySonameAndLooksUpFunctions)
{
    SystemLibrary libc("libc.so.6");
    ASSERT_TRUE(libc.isLoaded());
    decltype(&std::strlen) length = nullptr;
    ASSERT_TRUE(libc.resolve(length, "strlen"));
    EXPECT_EQ(length("three"), 5u);
    EXPECT_TRUE(libc.error().isEmpty());

    // Seeded with a working pointer, so the check below shows that a failed lookup clears it
    // rather than leaving it untouched.
    decltype(&std::strlen) missing = length;
    EXPECT_FALSE(libc.resolve(missing, "no_such_function_here"));
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(libc.error(), QStringLiteral("no_such_function_here is missing from its library."));
}

TEST(SystemLibraryTest, AMissingLibraryResolvesNothing)
{
    SystemLibrary absent("libbrimstack-absent.so.9");
    EXPECT_FALSE(absent.isLoaded());
    EXPECT_EQ(absent.error(), QStringLiteral("libbrimstack-absent.so.9 could not be loaded."));
    decltype(&std::strlen) length = nullptr;
    EXPECT_FALSE(absent.resolve(length, "strlen"));
    EXPECT_EQ(length, nullptr);
}

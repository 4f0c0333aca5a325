/*
 * Checks that SystemVersion::osVersion gives 14.0.0 unless BRIMSTACK_OS_VERSION is set, whose
 * value is padded or cut to three parts.
 */
#include "platform/machine/SystemVersion.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemVersion, ConstantUnlessTheEnvironmentNamesOne)
{
    qunsetenv("BRIMSTACK_OS_VERSION");
    EXPECT_EQ(SystemVersion::osVersion(), QStringLiteral("14.0.0"));
    qputenv("BRIMSTACK_OS_VERSION", "15.1");
    EXPECT_EQ(SystemVersion::osVersion(), QStringLiteral("15.1.0"));
    qputenv("BRIMSTACK_OS_VERSION", "13.6.7.9");
    EXPECT_EQ(SystemVersion::osVersion(), QStringLiteral("13.6.7"));
    // Clearing the variable again leaves the default for any later test.
    qunsetenv("BRIMSTACK_OS_VERSION");
}

} // namespace

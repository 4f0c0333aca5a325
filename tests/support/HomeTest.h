#pragma once

#include "support/TestDir.h"

#include <gtest/gtest.h>

// A temporary home folder for each test.
class HomeTest : public ::testing::Test
{
protected:
    void SetUp() override { home.becomeHome(); }

    TestDir home;
};

#pragma once

#include "support/FakeTool.h"

// A `brew` of the test's own, where Homebrew keeps it on Apple silicon unless told.
class FakeBrew : public FakeTool
{
public:
    explicit FakeBrew(TestDir& root, const QString& where = QStringLiteral("/opt/homebrew/bin/brew"))
        : FakeTool(root, where)
    {
    }
};

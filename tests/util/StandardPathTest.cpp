#include "support/QtPrinters.h"
#include "util/StandardPath.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// A path holding a NUL, which the system would cut short ("/usr/x" here).
const QString kWithNul = QStringLiteral("/usr") + QChar(u'\0') + QStringLiteral("/x");

TEST(StandardPath, ResolvesDotsAndTrailingSeparator)
{
    const struct
    {
        QString path;
        QString standardized;
    } cases[] = {
        {"/System/Library/A/../B", "/System/Library/B"},
        {"/a/./b/", "/a/b"},
        {"/", "/"},
        // ".." at the root stays at the root
        {"/../usr/bin", "/usr/bin"},
        {"/..", "/"},
        {"/../", "/"},
        {"/../../etc/../usr", "/usr"},
        {"/a/../../b", "/b"},
        {"/..hidden/x", "/..hidden/x"},
        {"relative/../x", QDir::currentPath() + "/x"},
        // no file is named by these
        {"", ""},
        {kWithNul, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(standardizedPath(c.path), c.standardized) << c.path.toStdString();
}

TEST(StandardPath, WithinNeedsTheSeparator)
{
    EXPECT_TRUE(isPathWithin("/usr", "/usr"));
    EXPECT_TRUE(isPathWithin("/usr/local/bin", "/usr"));
    EXPECT_FALSE(isPathWithin("/usrdata", "/usr"));
    EXPECT_TRUE(isPathWithin("/anything", "/"));
}

} // namespace

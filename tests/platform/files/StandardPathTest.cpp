/*
 * Tests turning a path into a standard absolute form, with . and .. steps and any trailing
 * separator settled, and the check of whether one path lies within another. Relative paths are
 * taken from the current folder. Inputs that name no file, such as an empty path or one holding a
 * NUL, become empty.
 */
#include "platform/files/StandardPath.h"
#include "support/QtPrinters.h"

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
        {QStringLiteral("/System/Library/A/../B"), QStringLiteral("/System/Library/B")},
        {QStringLiteral("/a/./b/"), QStringLiteral("/a/b")},
        {QStringLiteral("/"), QStringLiteral("/")},
        // ".." at the root stays at the root
        {QStringLiteral("/../usr/bin"), QStringLiteral("/usr/bin")},
        {QStringLiteral("/.."), QStringLiteral("/")},
        {QStringLiteral("/../"), QStringLiteral("/")},
        {QStringLiteral("/../../etc/../usr"), QStringLiteral("/usr")},
        {QStringLiteral("/a/../../b"), QStringLiteral("/b")},
        {QStringLiteral("/..hidden/x"), QStringLiteral("/..hidden/x")},
        {QStringLiteral("relative/../x"), QDir::currentPath() + QStringLiteral("/x")},
        // no file is named by these
        {QStringLiteral(""), QStringLiteral("")},
        {kWithNul, QStringLiteral("")},
    };
    // A .. that would climb above the root is dropped, while a name that only begins with two dots
    // is kept as a name.
    for (const auto& c : cases)
        EXPECT_EQ(standardizedPath(c.path), c.standardized) << c.path.toStdString();
}

TEST(StandardPath, WithinNeedsTheSeparator)
{
    // A path is within itself. A longer path counts only when the next character is a separator,
    // so /usrdata is not within /usr, while every path is within /.
    EXPECT_TRUE(isPathWithin(QStringLiteral("/usr"), QStringLiteral("/usr")));
    EXPECT_TRUE(isPathWithin(QStringLiteral("/usr/local/bin"), QStringLiteral("/usr")));
    EXPECT_FALSE(isPathWithin(QStringLiteral("/usrdata"), QStringLiteral("/usr")));
    EXPECT_TRUE(isPathWithin(QStringLiteral("/anything"), QStringLiteral("/")));
}

} // namespace

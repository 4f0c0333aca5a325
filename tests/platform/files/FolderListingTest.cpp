/*
 * Tests reading one folder's entries as names and kinds, where only real folders get Kind::folder
 * and every link counts as other. kindsIn turns the optional list into a name-to-kind map, so a
 * failed read and an empty folder both compare as an empty map. Failure is therefore checked
 * separately by calling read directly.
 */
#include "platform/files/FolderListing.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <map>

namespace {

std::map<QByteArray, FolderListing::Kind> kindsIn(const QString& folder)
{
    std::map<QByteArray, FolderListing::Kind> kinds;
    const std::optional<std::vector<FolderListing::Entry>> entries = FolderListing::read(folder);
    if (!entries)
        return kinds;
    for (const FolderListing::Entry& entry : *entries)
        kinds[entry.name] = entry.kind;
    return kinds;
}

// The folder is read through a link the user named; the links inside it are
// entries of their own, never the folders they point at.
TEST(FolderListingTest, FollowsTheFolderButNoLinkInside)
{
    TestDir dir;
    dir.createDir(QStringLiteral("level/folder"));
    dir.createFile(QStringLiteral("level/.hidden"), 3);
    dir.createSymlink(dir.path(QStringLiteral("level/folder")), QStringLiteral("level/link"));
    dir.createSymlink(QStringLiteral("missing"), QStringLiteral("level/dangling"));
    dir.createSymlink(dir.path(QStringLiteral("level")), QStringLiteral("chosen"));
    using Kind = FolderListing::Kind;
    const std::map<QByteArray, Kind> expected{
        {"folder", Kind::folder}, {".hidden", Kind::other}, {"link", Kind::other}, {"dangling", Kind::other}};

    EXPECT_EQ(kindsIn(dir.path(QStringLiteral("level"))), expected);
    EXPECT_EQ(kindsIn(dir.path(QStringLiteral("chosen"))), expected);
    // A file or a missing path gives no list at all, rather than an empty one.
    EXPECT_FALSE(FolderListing::read(dir.path(QStringLiteral("level/.hidden"))));
    EXPECT_FALSE(FolderListing::read(dir.path(QStringLiteral("none"))));
}

} // namespace

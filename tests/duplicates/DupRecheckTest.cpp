/*
 * Tests DupRecheck::stillSafe on the one group DupFinder::find forms from three identical files.
 * Modification times make "a" the oldest and so the kept copy, with "b" and "c" ticked in that
 * order. Each row changes the files, or the group's ticks, after the scan, and states whether copy
 * "b", at index 1, may still be removed.
 */
#include "duplicates/DupFixture.h"

#include "duplicates/DupFinder.h"
#include "duplicates/DupRecheck.h"

#include <QDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Just above DupFinder::minimumSize so the scan takes these files into account.
constexpr qint64 kRecheckSize = DupFinder::minimumSize + 1000;
// kOld precedes kNewer, which sets the order a, b, c in the group.
const QDateTime kOld(QDate(2020, 1, 1), QTime(8, 0));
const QDateTime kNewer(QDate(2022, 1, 1), QTime(8, 0));

// Rewrites the file in place with `content`, keeping its modification time.
void rewriteKeepingDate(const QString& path, const QByteArray& content)
{
    // Times are taken before the truncating write, which updates them.
    struct stat before;
    ::lstat(QFile::encodeName(path).constData(), &before);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    // Index 0 restores the access time, index 1 the modification time; AT_SYMLINK_NOFOLLOW sets
    // them on the path itself. The "DateKept" rows expect false, so the recheck cannot rest on
    // size and date alone.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// What happens between the scan and the removal of copy "b", and whether b may
// still go. "a" is the oldest copy, kept; "b" and "c" are ticked.
struct Change
{
    QString name;
    std::function<void(TestDir&, DupGroup&)> make;
    bool mayGo;
};

// Same length as the scanned files, different bytes.
QByteArray other()
{
    return patterned(kRecheckSize, 99);
}

// A new date alone on the keeper keeps b removable, but on b itself it does not; rewriting the
// keeper with the same bytes is also fine. A keeper replaced by a symlink to b must not count as
// holding the contents.
const Change kChanges[] = {
    {u"nothing"_s, [](TestDir&, DupGroup&) {}, true},
    {u"keeperDeleted"_s, [](TestDir& d, DupGroup&) { QFile::remove(d.path(u"a"_s)); }, false},
    {u"keeperEdited"_s, [](TestDir& d, DupGroup&) { d.createFile(u"a"_s, other()); }, false},
    {u"keeperShortened"_s, [](TestDir& d, DupGroup&) { d.createFile(u"a"_s, patterned(kRecheckSize - 1, 1)); }, false},
    {u"keeperTouchedOnly"_s, [](TestDir& d, DupGroup&) { d.setModified(u"a"_s, kNewer.addDays(9)); }, true},
    {u"keeperRewrittenSameBytes"_s, [](TestDir& d, DupGroup&) { d.createFile(u"a"_s, patterned(kRecheckSize, 1)); }, true},
    {u"keeperEditedDateKept"_s, [](TestDir& d, DupGroup&) { rewriteKeepingDate(d.path(u"a"_s), other()); }, false},
    {u"keeperNowALinkToTheCopy"_s,
     [](TestDir& d, DupGroup&) {
         QFile::remove(d.path(u"a"_s));
         d.createSymlink(d.path(u"b"_s), u"a"_s);
     },
     false},
    {u"copyTouched"_s, [](TestDir& d, DupGroup&) { d.setModified(u"b"_s, kNewer.addDays(9)); }, false},
    {u"copyDeleted"_s, [](TestDir& d, DupGroup&) { QFile::remove(d.path(u"b"_s)); }, false},
    {u"copyEditedDateKept"_s, [](TestDir& d, DupGroup&) { rewriteKeepingDate(d.path(u"b"_s), other()); }, false},
    {u"oneKeeperGoneAnotherIntact"_s,
     [](TestDir& d, DupGroup& group) {
         // With "c" unticked it becomes a keeper too, so "a" vanishing still leaves the contents
         // held.
         group.files[2].selected = false; // "c" is kept too
         QFile::remove(d.path(u"a"_s));
     },
     true},
    {u"everyCopyTickedNoKeeperNeeded"_s,
     [](TestDir& d, DupGroup& group) {
         // Every file is now ticked, and with "a" deleted b may still go.
         group.files[0].selected = true;
         QFile::remove(d.path(u"a"_s));
     },
     true},
};

class DupRecheckTest : public ::testing::TestWithParam<Change>
{
};

TEST_P(DupRecheckTest, ACopyGoesOnlyWhileAKeptCopyHoldsItsContents)
{
    TestDir dir;
    for (const QString& name : {u"a"_s, u"b"_s, u"c"_s})
        dir.createFile(name, patterned(kRecheckSize, 1));
    dir.setModified(u"a"_s, kOld);
    dir.setModified(u"b"_s, kNewer);
    dir.setModified(u"c"_s, kNewer.addDays(1));
    // A real scan of the directory, with the default options.
    QList<DupGroup> groups = DupFinder::find(dir.path(), [](const QString&) {});
    ASSERT_EQ(groups.size(), 1);
    DupGroup& group = groups.first();
    // Guards the index that stillSafe is asked about below.
    ASSERT_EQ(group.files[1].url.fileName(), u"b"_s);

    // The row may edit the group's ticks as well as the files.
    GetParam().make(dir, group);
    EXPECT_EQ(DupRecheck::stillSafe(group, 1), GetParam().mayGo);
}

INSTANTIATE_TEST_SUITE_P(Changes, DupRecheckTest, ::testing::ValuesIn(kChanges),
                         [](const auto& row) { return row.param.name.toStdString(); });

} // namespace

#include "duplicates/DupFixture.h"

#include "removal/RemovalCenter.h"
#include "duplicates/DuplicatesModel.h"
#include "support/Wait.h"
#include "support/TestSettings.h"
#include "util/Pools.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kRemovalSize = DupFinder::minimumSize;

// The Duplicates module end to end: its scan, its plan through the real removal
// service and review, the history, and what the module keeps listing.
class DupRemovalTest : public ::testing::Test
{
protected:
    Pools pools;

    void SetUp() override
    {
        home.becomeHome();
        center = std::make_unique<RemovalCenter>(pools, testSettings().defaults, testSettings().exclusions, home.path(u"history.json"_s));
        model = std::make_unique<DuplicatesModel>(pools, testSettings().exclusions, [this](const RemovalPlan& plan) { return center->review(plan); });
        for (const QString& name : {u"a"_s, u"b"_s, u"c"_s})
            home.createFile(u"Downloads/"_s + name, patterned(kRemovalSize, 1));
        home.setModified(u"Downloads/a"_s, QDateTime(QDate(2020, 1, 1), QTime(9, 0)));
        ASSERT_TRUE(waitFor(model->scan()));
        ASSERT_EQ(model->groups().size(), 1);
    }

    // Confirms the review the model asked for and gives the bytes freed.
    qint64 confirmRemoval()
    {
        const QFuture<qint64> freed = model->trashSelected();
        EXPECT_TRUE(center->pending());
        if (center->pending())
            center->confirm(*center->pending());
        EXPECT_TRUE(waitFor(freed));
        return freed.result();
    }

    TestDir home;
    std::unique_ptr<RemovalCenter> center;
    std::unique_ptr<DuplicatesModel> model;
};

TEST_F(DupRemovalTest, TicksCopiesGoToTheTrashTheOldestStays)
{
    EXPECT_EQ(confirmRemoval(), 2 * kRemovalSize);
    EXPECT_TRUE(model->groups().isEmpty());
    EXPECT_TRUE(model->message().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(home.path(u"Downloads/a"_s)));
    EXPECT_FALSE(QFileInfo::exists(home.path(u"Downloads/b"_s)));
    EXPECT_TRUE(QFileInfo::exists(home.path(u".local/share/Trash/files/b"_s)));
    ASSERT_EQ(center->history().size(), 2);
    EXPECT_EQ(center->history().first().module, u"Duplicates"_s);
}

const QString kBothKept = u"2 copies were kept: they or the copy they duplicate changed since the scan."_s;

// The kept copy was deleted after the scan: removing the others would leave no
// copy at all, so they stay, and the module says why.
TEST_F(DupRemovalTest, WhenTheKeptCopyWentMeanwhileNoCopyGoes)
{
    ASSERT_TRUE(QFile::remove(home.path(u"Downloads/a"_s)));
    EXPECT_EQ(confirmRemoval(), 0);
    EXPECT_TRUE(QFileInfo::exists(home.path(u"Downloads/b"_s)));
    EXPECT_TRUE(QFileInfo::exists(home.path(u"Downloads/c"_s)));
    EXPECT_EQ(model->message(), kBothKept);
    ASSERT_EQ(model->groups().size(), 1);
    EXPECT_EQ(model->selectedCount(), 2);
    EXPECT_TRUE(center->history().isEmpty());
}

TEST_F(DupRemovalTest, WhenTheKeptCopyWasEditedNoCopyGoes)
{
    home.createFile(u"Downloads/a"_s, patterned(kRemovalSize, 2));
    EXPECT_EQ(confirmRemoval(), 0);
    EXPECT_TRUE(QFileInfo::exists(home.path(u"Downloads/b"_s)));
    EXPECT_EQ(model->message(), kBothKept);
}

// Moved away, the kept copy is no longer where the review said it stays: the
// copies did not change, and the message does not say they did alone.
TEST_F(DupRemovalTest, WhenTheKeptCopyWasMovedAwayNoCopyGoes)
{
    ASSERT_TRUE(QDir().mkpath(home.path(u"Archive"_s)));
    ASSERT_TRUE(QFile::rename(home.path(u"Downloads/a"_s), home.path(u"Archive/a"_s)));
    EXPECT_EQ(confirmRemoval(), 0);
    EXPECT_TRUE(QFileInfo::exists(home.path(u"Downloads/b"_s)));
    EXPECT_TRUE(QFileInfo::exists(home.path(u"Downloads/c"_s)));
    EXPECT_EQ(model->message(), kBothKept);
}

TEST_F(DupRemovalTest, ACopyEditedSinceTheScanStaysAndTheOtherGoes)
{
    home.createFile(u"Downloads/b"_s, patterned(kRemovalSize, 3));
    EXPECT_EQ(confirmRemoval(), kRemovalSize);
    EXPECT_TRUE(QFileInfo::exists(home.path(u"Downloads/b"_s)));
    EXPECT_FALSE(QFileInfo::exists(home.path(u"Downloads/c"_s)));
    EXPECT_EQ(model->message(), u"1 copy was kept: it or the copy it duplicates changed since the scan."_s);
}

} // namespace

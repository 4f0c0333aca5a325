/*
 * Checks the texts RemovalReport builds from a RemovalOutcome. problems() joins a count of the
 * failed items with the outcome's error message. nothingRemoved() explains an empty removal by its
 * failures, by its held items, or by neither.
 */
#include "removal/HeldPlan.h"
#include "removal/RemovalReport.h"

#include <gtest/gtest.h>

namespace {

// Builds count distinct local-file URLs under /x, enough to fill an outcome's failed or skipped
// list; a count of zero gives an empty list.
QList<QUrl> urls(int count)
{
    QList<QUrl> list;
    for (int i = 0; i < count; ++i)
        list.append(QUrl::fromLocalFile(QStringLiteral("/x/%1").arg(i)));
    return list;
}

// The count of failed items, then the removal's own reason; a reason that counts the
// same failures itself is said alone.
TEST(RemovalReportTest, SaysHowManyFailedAndWhyInTheRemovalsWords)
{
    const QString readOnly = QStringLiteral("\u201Ca\u201D could not be moved to the Trash: its drive is read-only.");
    const QString admin = QStringLiteral("1 item(s) could not be removed even with admin rights.");
    // An admin message that already counts one failure stands alone when exactly one item failed,
    // but with eleven failures the count is still put in front; no failures and no message give an
    // empty text.
    const struct
    {
        int failed;
        std::optional<QString> message;
        QString problems;
    } cases[] = {
        {0, std::nullopt, QString()},
        {0, QStringLiteral("The history could not be saved."), QStringLiteral("The history could not be saved.")},
        {1, std::nullopt, QStringLiteral("1 item(s) could not be removed.")},
        {2, readOnly, QStringLiteral("2 item(s) could not be removed. ") + readOnly},
        {1, admin, admin},
        {11, admin, QStringLiteral("11 item(s) could not be removed. ") + admin},
    };
    for (const auto& c : cases) {
        RemovalOutcome outcome;
        outcome.failed = urls(c.failed);
        outcome.errorMessage = c.message;
        EXPECT_EQ(RemovalReport::problems(outcome), c.problems) << c.failed;
    }
}

TEST(RemovalReportTest, NothingRemovedSaysWhy)
{
    RemovalOutcome held;
    held.skipped = urls(2);
    EXPECT_EQ(RemovalReport::nothingRemoved(held), HeldPlan::message());

    // The failed outcome keeps held's two skipped items, so this shows that failures win over the
    // held-plan message.
    RemovalOutcome failed = held;
    failed.failed = urls(1);
    EXPECT_EQ(RemovalReport::nothingRemoved(failed), QStringLiteral("1 item(s) could not be removed."));

    EXPECT_EQ(RemovalReport::nothingRemoved(RemovalOutcome{}), QStringLiteral("Nothing was removed."));
}

} // namespace

#include "removal/Exclusions.h"
#include "removal/OrdinaryPass.h"
#include "RemovalTestKit.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

#include <QDir>

#include <atomic>
#include <cstdio>
#include <thread>
#include <fcntl.h>

namespace {

// A hostile process keeps exchanging a folder on the items' path with a link into
// an excluded folder, while the ordinary pass removes the items one by one. Every
// check may see the folder and every act the link: the removal must act only on
// what it checked, so the excluded folder never loses anything.
class RemovalRaceTest : public ::testing::Test
{
protected:
    static constexpr int kItems = 400;
    static constexpr int kBatch = 20;

    void SetUp() override
    {
        home.becomeHome();
        for (int i = 0; i < kItems; ++i) {
            tree.createFile(name(i, "canary/"), QByteArray("canary"));
            tree.createFile(name(i, "work/box/"), QByteArray("item"));
        }
        tree.createSymlink(tree.path(QStringLiteral("canary")), QStringLiteral("work/link"));
        testSettings().exclusions.add(tree.path(QStringLiteral("canary")));
    }

    static QString name(int i, const char* folder)
    {
        return QString::fromLatin1(folder) + QStringLiteral("v") + QString::number(i);
    }

    int canaryFilesLeft() const
    {
        int left = 0;
        for (int i = 0; i < kItems; ++i)
            left += TestDir::readAll(tree.path(name(i, "canary/"))) == "canary";
        return left;
    }

    TestDir home;
    TestDir tree;
};

TEST_F(RemovalRaceTest, AFolderSwappedForALinkNeverLetsARemovalReachTheExcludedFolder)
{
    std::atomic<bool> stop = false;
    std::atomic<long> swaps = 0;
    const QByteArray box = QFile::encodeName(tree.path(QStringLiteral("work/box")));
    const QByteArray link = QFile::encodeName(tree.path(QStringLiteral("work/link")));
    std::thread swapper([&] {
        while (!stop) {
            if (::renameat2(AT_FDCWD, box.constData(), AT_FDCWD, link.constData(), RENAME_EXCHANGE) == 0)
                ++swaps;
        }
    });

    qsizetype removed = 0;
    for (int first = 0; first < kItems; first += kBatch) {
        QList<PlanItem> items;
        for (int i = first; i < first + kBatch; ++i)
            items.append(planItem(tree.path(name(i, "work/box/"))));
        const bool toTrash = (first / kBatch) % 2 == 1;
        removed += OrdinaryPass::run(items, toTrash, QStringLiteral("Cleanup"), testSettings().exclusions).outcome.removed.size();
    }
    stop = true;
    swapper.join();

    const int canaryRemovals = kItems - canaryFilesLeft();
    std::printf("race: %d tries, %ld swaps, %lld removed, %d canary removals\n", kItems, swaps.load(),
                static_cast<long long>(removed), canaryRemovals);
    EXPECT_EQ(canaryRemovals, 0);
    EXPECT_GT(swaps.load(), 0);
}

} // namespace

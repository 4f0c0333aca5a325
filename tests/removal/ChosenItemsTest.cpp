/*
 * Tests ChosenItems::of and ChosenItems::shareOuterResults. ChosenItems::of keeps the ticked items
 * and folds each ticked item lying inside another chosen item into an Inner record. That record
 * names the outermost item that takes it along. ChosenItems::shareOuterResults later copies each
 * outer item's outcome to the items folded into it. Two helpers turn the results into strings so
 * cases compare as plain lists.
 */
#include "removal/ChosenItems.h"
#include "RemovalTestKit.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

namespace {

QStringList pathsOf(const QList<PlanItem>& items)
{
    QStringList paths;
    for (const PlanItem& item : items)
        paths.append(item.path());
    return paths;
}

// "inner path > outer path" for each item taken along.
QStringList pairsOf(const QList<ChosenItems::Inner>& inner)
{
    QStringList pairs;
    for (const ChosenItems::Inner& item : inner)
        pairs.append(item.item.path() + QStringLiteral(" > ") + item.outer.toLocalFile());
    return pairs;
}

class ChosenItemsTest : public ::testing::Test
{
protected:
    // Makes the temporary folder the home, so Library/Caches below it is a folder the protection
    // rules cover.
    void SetUp() override { home.becomeHome(); }

    QString p(const QString& relative) const { return tree.path(relative); }
    TestDir home;
    TestDir tree;
};

TEST_F(ChosenItemsTest, DropsUntickedItemsAndItemsInsideAnotherChosenItem)
{
    tree.createFile(QStringLiteral("a/b/c.txt"));
    tree.createFile(QStringLiteral("ab/d.txt"));
    // link points at the folder a, so link/b lies inside a.
    tree.createSymlink(p(QStringLiteral("a")), QStringLiteral("link"));
    // A protected folder (exact rule) is held itself, but what lies inside it is not.
    const QString caches = home.createDir(QStringLiteral("Library/Caches"));
    const QString inCaches = home.createDir(QStringLiteral("Library/Caches/app"));

    struct Case
    {
        const char* name;
        QStringList paths;
        QList<bool> ticks;
        QStringList chosen;
        QStringList inner;
    };
    // Cases: each inner item names the outermost item, even when nested twice. A trailing slash
    // names the same item, and the later copy is folded in. A merely shared prefix does not make
    // one item inside another. An unticked or held outer item takes nothing along.
    const Case cases[] = {
        {"inner after outer",
         {p(QStringLiteral("a")), p(QStringLiteral("a/b/c.txt"))},
         {true, true},
         {p(QStringLiteral("a"))},
         {p(QStringLiteral("a/b/c.txt")) + QStringLiteral(" > ") + p(QStringLiteral("a"))}},
        {"inner before outer",
         {p(QStringLiteral("a/b/c.txt")), p(QStringLiteral("a/b")), p(QStringLiteral("ab/d.txt"))},
         {true, true, true},
         {p(QStringLiteral("a/b")), p(QStringLiteral("ab/d.txt"))},
         {p(QStringLiteral("a/b/c.txt")) + QStringLiteral(" > ") + p(QStringLiteral("a/b"))}},
        {"nested twice: the outermost takes both",
         {p(QStringLiteral("a/b/c.txt")), p(QStringLiteral("a/b")), p(QStringLiteral("a"))},
         {true, true, true},
         {p(QStringLiteral("a"))},
         {p(QStringLiteral("a/b/c.txt")) + QStringLiteral(" > ") + p(QStringLiteral("a")),
          p(QStringLiteral("a/b")) + QStringLiteral(" > ") + p(QStringLiteral("a"))}},
        {"a name that merely begins alike",
         {p(QStringLiteral("a")), p(QStringLiteral("ab"))},
         {true, true},
         {p(QStringLiteral("a")), p(QStringLiteral("ab"))},
         {}},
        {"the same item twice",
         {p(QStringLiteral("a/b")), p(QStringLiteral("a/b/"))},
         {true, true},
         {p(QStringLiteral("a/b"))},
         {p(QStringLiteral("a/b/")) + QStringLiteral(" > ") + p(QStringLiteral("a/b"))}},
        {"inside through a linked folder",
         {p(QStringLiteral("link/b")), p(QStringLiteral("a"))},
         {true, true},
         {p(QStringLiteral("a"))},
         {p(QStringLiteral("link/b")) + QStringLiteral(" > ") + p(QStringLiteral("a"))}},
        // Removing a link removes the link only: what lies behind it stays to be removed.
        {"a link to a folder holds nothing",
         {p(QStringLiteral("link")), p(QStringLiteral("link/b"))},
         {true, true},
         {p(QStringLiteral("link")), p(QStringLiteral("link/b"))},
         {}},
        {"an unticked outer item takes nothing along",
         {p(QStringLiteral("a")), p(QStringLiteral("a/b"))},
         {false, true},
         {p(QStringLiteral("a/b"))},
         {}},
        {"a held outer item takes nothing along", {caches, inCaches}, {true, true}, {caches, inCaches}, {}},
        {"nothing ticked", {p(QStringLiteral("a")), p(QStringLiteral("ab"))}, {false, false}, {}, {}},
    };
    for (const Case& c : cases) {
        QList<PlanItem> items;
        for (qsizetype i = 0; i < c.paths.size(); ++i) {
            items.append(planItem(c.paths[i]));
            // Ticks follow the paths by position; an unticked item is neither chosen nor folded.
            items.last().include = c.ticks[i];
        }
        const ChosenItems::Chosen chosen = ChosenItems::of(items, testSettings().exclusions);
        EXPECT_EQ(pathsOf(chosen.items), c.chosen) << c.name;
        EXPECT_EQ(pairsOf(chosen.inner), c.inner) << c.name;
    }
}

TEST_F(ChosenItemsTest, InnerItemsShareTheirOuterItemsResult)
{
    const QUrl removed = QUrl::fromLocalFile(p(QStringLiteral("removed")));
    const QUrl failed = QUrl::fromLocalFile(p(QStringLiteral("failed")));
    const QUrl skipped = QUrl::fromLocalFile(p(QStringLiteral("skipped")));
    const QUrl dropped = QUrl::fromLocalFile(p(QStringLiteral("dropped")));
    // Builds an Inner item named "inner" under outer, planned at 50 bytes.
    const auto inside = [&](const QUrl& outer) {
        return ChosenItems::Inner{planItem(outer.toLocalFile() + QStringLiteral("/inner"), 50), outer};
    };
    RemovalOutcome outcome;
    outcome.removed = {removed};
    outcome.freed = 10;
    outcome.failed = {failed};
    outcome.skipped = {skipped};

    // dropped appears in no list of the outcome, so its inner item gets no result.
    ChosenItems::shareOuterResults({inside(removed), inside(failed), inside(skipped), inside(dropped)}, outcome);
    // The inner item joins its outer item's list, after it.
    EXPECT_EQ(outcome.removed, (QSet<QUrl>{removed, inside(removed).item.url}));
    // Freed stays 10: the inner items' 50 bytes are not added, since they lie inside the outer
    // items.
    EXPECT_EQ(outcome.freed, 10);
    EXPECT_EQ(outcome.failed, (QList<QUrl>{failed, inside(failed).item.url}));
    EXPECT_EQ(outcome.skipped, (QList<QUrl>{skipped, inside(skipped).item.url}));
}

} // namespace

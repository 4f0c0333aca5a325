#include "removal/ChosenItems.h"
#include "RemovalTestKit.h"

#include <gtest/gtest.h>

namespace {

QStringList pathsOf(const QList<PlanItem>& items)
{
    QStringList paths;
    for (const PlanItem& item : items)
        paths.append(item.path());
    return paths;
}

class ChosenItemsTest : public ::testing::Test
{
protected:
    QString p(const QString& relative) const { return tree.path(relative); }
    TestDir tree;
};

TEST_F(ChosenItemsTest, DropsUntickedItemsAndItemsInsideAnotherChosenItem)
{
    tree.createFile("a/b/c.txt");
    tree.createFile("ab/d.txt");
    tree.createSymlink(p("a"), "link");

    struct Case
    {
        const char* name;
        QStringList paths;
        QList<bool> ticks;
        QStringList chosen;
    };
    const Case cases[] = {
        {"inner after outer", {p("a"), p("a/b/c.txt")}, {true, true}, {p("a")}},
        {"inner before outer", {p("a/b/c.txt"), p("a/b"), p("ab/d.txt")}, {true, true, true},
         {p("a/b"), p("ab/d.txt")}},
        {"a name that merely begins alike", {p("a"), p("ab")}, {true, true}, {p("a"), p("ab")}},
        {"the same item twice", {p("a/b"), p("a/b/")}, {true, true}, {p("a/b")}},
        {"inside through a linked folder", {p("link/b"), p("a")}, {true, true}, {p("a")}},
        {"an unticked outer item takes nothing along", {p("a"), p("a/b")}, {false, true}, {p("a/b")}},
        {"nothing ticked", {p("a"), p("ab")}, {false, false}, {}},
    };
    for (const Case& c : cases) {
        QList<PlanItem> items;
        for (qsizetype i = 0; i < c.paths.size(); ++i) {
            items.append(planItem(c.paths[i]));
            items.last().include = c.ticks[i];
        }
        EXPECT_EQ(pathsOf(ChosenItems::of(items)), c.chosen) << c.name;
    }
}

} // namespace

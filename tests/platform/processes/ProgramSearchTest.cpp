#include "platform/processes/ProgramSearch.h"

#include "support/QtPrinters.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

namespace {

// A system root whose programs are reached through links as Debian's are: an
// alternative by absolute links, a shell by a relative one.
class ProgramSearchFinalFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = qgetenv("BRIMSTACK_SYSROOT");
        qputenv("BRIMSTACK_SYSROOT", root.path().toUtf8());
        root.createFile(QStringLiteral("usr/bin/mawk"), 1);
        root.createFile(QStringLiteral("usr/bin/dash"), 1);
        root.createSymlink(QStringLiteral("/usr/bin/mawk"), QStringLiteral("etc/alternatives/awk"));
        root.createSymlink(QStringLiteral("/etc/alternatives/awk"), QStringLiteral("usr/bin/awk"));
        root.createSymlink(QStringLiteral("dash"), QStringLiteral("usr/bin/sh"));
        root.createSymlink(QStringLiteral("loop-b"), QStringLiteral("usr/bin/loop-a"));
        root.createSymlink(QStringLiteral("loop-a"), QStringLiteral("usr/bin/loop-b"));
    }

    void TearDown() override
    {
        if (m_saved.isNull())
            qunsetenv("BRIMSTACK_SYSROOT");
        else
            qputenv("BRIMSTACK_SYSROOT", m_saved);
    }

    TestDir root;

private:
    QByteArray m_saved;
};

TEST_F(ProgramSearchFinalFile, FollowsLinksAndAlternativesInsideTheRoot)
{
    EXPECT_EQ(ProgramSearch::finalFile(QStringLiteral("/usr/bin/awk")), QStringLiteral("/usr/bin/mawk"));
    EXPECT_EQ(ProgramSearch::finalFile(QStringLiteral("/usr/bin/sh")), QStringLiteral("/usr/bin/dash"));
    EXPECT_EQ(ProgramSearch::finalFile(QStringLiteral("/usr/bin/mawk")), QStringLiteral("/usr/bin/mawk"));
    EXPECT_EQ(ProgramSearch::finalFile(QStringLiteral("/usr/bin/absent")), QStringLiteral("/usr/bin/absent"));
    EXPECT_EQ(ProgramSearch::finalFile(QStringLiteral("awk")), QStringLiteral("awk")); // a bare name names no file
    // A loop ends, at one of its links.
    EXPECT_TRUE(ProgramSearch::finalFile(QStringLiteral("/usr/bin/loop-a")).startsWith(QStringLiteral("/usr/bin/loop-")));
}

} // namespace

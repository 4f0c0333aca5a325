/*
 * Checks DpkgSignatures, which reports CodeSignature facts for a path from a dpkg database found
 * under a given root. A listed file whose MD5 matches its package's md5sums, or the conffile
 * checksum in status, gets validity 0. Its subject is the package name without its architecture. A
 * listed file that no longer matches gets -1. An unlisted regular file is unsigned code, and a
 * directory or missing path is not code.
 */
#include "platform/formats/DpkgSignatures.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

namespace {

// Returns the lowercase hex digest, the form that md5sums files and status Conffiles lines hold.
QByteArray md5(const QByteArray& content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex();
}

// A system root with a merged /usr, a package database and a few programs.
class DpkgSignaturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // bin and sbin are relative links into usr, so "/bin/sh" resolves through usr/bin/sh to
        // usr/bin/dash.
        root.createDir(QStringLiteral("usr/bin"));
        root.createDir(QStringLiteral("usr/sbin"));
        root.createSymlink(QStringLiteral("usr/bin"), QStringLiteral("bin"));
        root.createSymlink(QStringLiteral("usr/sbin"), QStringLiteral("sbin"));
        root.createFile(QStringLiteral("usr/bin/dash"), dash);
        root.createSymlink(QStringLiteral("dash"), QStringLiteral("usr/bin/sh"));
        root.createFile(QStringLiteral("usr/bin/tool"), QByteArray("tool as shipped"));
        root.createFile(QStringLiteral("usr/bin/mine"), QByteArray("not from a package"));
        root.createFile(QStringLiteral("usr/sbin/changed"), QByteArray("edited after install"));
        root.createFile(QStringLiteral("etc/xdg/autostart/a.desktop"), conffile);
        root.createFile(QStringLiteral("opt/space dir/run"), QByteArray("spaced"));

        // dash lists its files under /bin (unmerged), as Debian ships it.
        package(QStringLiteral("dash"), "/.\n/bin\n/bin/dash\n/usr/bin\n", "HASH  bin/dash\n", dash);
        package(QStringLiteral("tools:amd64"), "/usr/bin/tool\n/usr/sbin/changed\n/opt/space dir/run\n",
                md5("tool as shipped") + "  usr/bin/tool\n" + md5("as shipped") + "  usr/sbin/changed\n"
                    + md5("spaced") + "  opt/space dir/run\n");
        package(QStringLiteral("autostart"), "/etc/xdg/autostart/a.desktop\n", {});
        // The status file gives the autostart package's conffile checksum, because that package
        // has no md5sums file. The "/etc/old" line is marked obsolete.
        root.createFile(QStringLiteral("var/lib/dpkg/status"),
                        "Package: autostart\nStatus: install ok installed\nConffiles:\n /etc/xdg/autostart/a.desktop "
                            + md5(conffile) + "\n /etc/old " + md5("x") + " obsolete\nDescription: x\n");
    }

    // Writes NAME.list always, and NAME.md5sums only when sums is not empty. Any "HASH" in sums is
    // replaced by the MD5 of `content`. md5sums lines hold paths without a leading slash.
    void package(const QString& name, const QByteArray& list, QByteArray sums, const QByteArray& content = {})
    {
        sums.replace("HASH", md5(content));
        root.createFile(QStringLiteral("var/lib/dpkg/info/") + name + QStringLiteral(".list"), list);
        if (!sums.isEmpty())
            root.createFile(QStringLiteral("var/lib/dpkg/info/") + name + QStringLiteral(".md5sums"), sums);
    }

    TestDir root;
    const QByteArray dash = "dash binary";
    const QByteArray conffile = "[Desktop Entry]\nExec=a\n";
};

struct Expected
{
    const char* path;
    bool hasCode;
    int validity;
    const char* summary; // nullptr: no certificate
};

TEST_F(DpkgSignaturesTest, AnswersFromTheDatabase)
{
    const DpkgSignatures signatures(root.path());
    // "/sbin/changed" is listed with the MD5 of "as shipped" but holds other bytes, so it gets -1.
    // "/usr/bin" is listed by dash, but as a directory it has no code.
    const Expected cases[] = {
        {"/bin/sh", true, 0, "dash"},           // a link, through a merged /bin
        {"/usr/bin/dash", true, 0, "dash"},
        {"/usr/bin/tool", true, 0, "tools"},    // the architecture is no part of the name
        {"/opt/space dir/run", true, 0, "tools"},
        {"/etc/xdg/autostart/a.desktop", true, 0, "autostart"}, // a conffile's checksum
        {"/sbin/changed", true, -1, nullptr},   // owned, but not as shipped
        {"/usr/bin/mine", true, CodeSignature::notSignedStatus, nullptr},
        {"/usr/bin/absent", false, CodeSignature::notSignedStatus, nullptr},
        {"/usr/bin", false, CodeSignature::notSignedStatus, nullptr}, // a folder is no code
    };
    for (const Expected& expected : cases) {
        SCOPED_TRACE(expected.path);
        const CodeSignature::Facts facts = signatures.facts(QString::fromUtf8(expected.path));
        EXPECT_EQ(facts.hasCode, expected.hasCode);
        EXPECT_EQ(facts.validity, expected.validity);
        EXPECT_EQ(facts.certificateCount, expected.summary ? 1 : 0);
        EXPECT_EQ(facts.subjectSummary, expected.summary ? std::optional(QString::fromUtf8(expected.summary))
                                                         : std::nullopt);
    }
}

TEST_F(DpkgSignaturesTest, ALinkOutOfTheRootIsNotLookedUp)
{
    // The link's target is absolute and lies outside the root. The path therefore yields neither
    // code nor an owner, so nothing is looked up through the host's /usr/bin/env.
    root.createSymlink(QStringLiteral("/usr/bin/env"), QStringLiteral("usr/bin/outside"));
    const DpkgSignatures signatures(root.path());
    EXPECT_FALSE(signatures.facts(QStringLiteral("/usr/bin/outside")).hasCode);
    EXPECT_TRUE(signatures.owner(QStringLiteral("/usr/bin/outside")).isEmpty());
}

TEST_F(DpkgSignaturesTest, WithoutADatabaseNothingIsSigned)
{
    TestDir bare;
    bare.createFile(QStringLiteral("usr/bin/tool"), QByteArray("x"));
    const DpkgSignatures signatures(bare.path());
    const CodeSignature::Facts facts = signatures.facts(QStringLiteral("/usr/bin/tool"));
    EXPECT_TRUE(facts.hasCode);
    EXPECT_EQ(facts.validity, CodeSignature::notSignedStatus);
}

} // namespace

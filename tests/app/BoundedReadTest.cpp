/*
 * Tests BoundedRead and every reader of a user's file built on it. First, a regular file must be
 * read whole up to its kind's limit. A missing path, a folder, a fifo, a device, an oversized file
 * and a link into /proc or /sys must each be refused with a failure and a message, without
 * blocking. EveryReaderTest then gives each Reader three files in turn at its path: a good one it
 * must accept, a sparse one a byte past the limit, and a link to this thread's comm file holding
 * text the reader could parse.
 */
#include "platform/files/BoundedRead.h"

#include "hardware/StorageHistory.h"
#include "platform/desktop/LoginItem.h"
#include "platform/desktop/Notifier.h"
#include "platform/desktop/UserFolders.h"
#include "platform/formats/DesktopEntry.h"
#include "platform/formats/DpkgSignatures.h"
#include "platform/formats/PropertyList.h"
#include "privacy/IniFile.h"
#include "privacy/JsonFile.h"
#include "removal/HistoryFile.h"
#include "removal/TrashedIdentity.h"

#include "support/Fifo.h"
#include "support/TestDir.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDir>
#include <QFile>

#include <functional>
#include <ostream>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

// A sparse file of `bytes` bytes: costs nothing to make, and reads as zeros.
void makeSparseFile(const QString& path, qint64 bytes)
{
    // The readers' paths sit in folders the test home does not have yet.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // An ASSERT in a void helper ends only this helper on failure; the calling test keeps running.
    ASSERT_TRUE(file.resize(bytes));
}

// While alive, this thread's name is `text` (15 bytes at most), so that
// /proc/thread-self/comm reads as that text and a line break: a kernel file whose
// content the test chooses, for readers that would take it for their own.
class ThreadName
{
public:
    // PR_GET_NAME saves the current name first so the destructor can restore it. The kernel writes
    // at most 16 bytes, which the buffer holds.
    explicit ThreadName(const QByteArray& text)
    {
        ::prctl(PR_GET_NAME, m_saved);
        ::prctl(PR_SET_NAME, text.constData());
    }
    ~ThreadName() { ::prctl(PR_SET_NAME, m_saved); }

private:
    char m_saved[17] = {};
};

// thread-self, not self: the name is set per thread, and /proc/self/comm shows the process's main
// thread.
const QString threadNameFile = QStringLiteral("/proc/thread-self/comm");

TEST(BoundedReadTest, ReadsARegularFileWholeAndSaysWhyAnythingElseIsNot)
{
    TestDir dir;
    const QString text = dir.createFile(QStringLiteral("text"), QByteArrayLiteral("a\nb\n"));
    const BoundedRead::Result read = BoundedRead::read(text, BoundedRead::Kind::settings);
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(read.bytes, QByteArrayLiteral("a\nb\n"));

    const qint64 limit = BoundedRead::limitOf(BoundedRead::Kind::settings);
    // The limit is inclusive: a file of exactly that size comes back whole.
    const QString atLimit = dir.createFile(QStringLiteral("at-limit"), limit);
    EXPECT_EQ(BoundedRead::read(atLimit, BoundedRead::Kind::settings).bytes.size(), limit);
    makeSparseFile(dir.path(QStringLiteral("past-limit")), limit + 1);
    // Opening a fifo with no writer blocks, so each read below runs through fifo.returnsOnItsOwn,
    // whose result must be true.
    const Fifo fifo(dir.path(QStringLiteral("fifo")));

    const struct {
        QString path;
        BoundedRead::Failure failure;
        const char* message;
    } cases[] = {
        {dir.path(QStringLiteral("missing")), BoundedRead::Failure::missing, "missing does not exist."},
        {dir.path(), BoundedRead::Failure::notRegular, "folder is not a regular file."},
        {dir.path(QStringLiteral("fifo")), BoundedRead::Failure::notRegular, "fifo is not a regular file."},
        {QStringLiteral("/dev/zero"), BoundedRead::Failure::notRegular, "zero is not a regular file."},
        {dir.path(QStringLiteral("past-limit")), BoundedRead::Failure::tooLarge, "past-limit is larger than 1 MB."},
        {dir.createSymlink(QStringLiteral("/proc/self/pagemap"), QStringLiteral("pagemap")),
         BoundedRead::Failure::kernelFile, "pagemap leads into the kernel's files (/proc or /sys)."},
        {dir.createSymlink(QStringLiteral("/sys/kernel/uevent_seqnum"), QStringLiteral("seqnum")),
         BoundedRead::Failure::kernelFile, "seqnum leads into the kernel's files (/proc or /sys)."},
    };
    // pagemap and uevent_seqnum are reached through links in the test folder, so the kernel check
    // must follow a link to where it leads. /dev/zero never ends, so it must be refused by type.
    for (const auto& each : cases) {
        BoundedRead::Result result;
        EXPECT_TRUE(fifo.returnsOnItsOwn([&] { result = BoundedRead::read(each.path, BoundedRead::Kind::settings); }));
        EXPECT_EQ(result.failure, each.failure) << each.message;
        EXPECT_TRUE(result.bytes.isEmpty()) << each.message;
        // The name handed to message is the message's first word, so "fifo is not a regular file."
        // gives "fifo" and the whole text is compared.
        const QString name = QString::fromUtf8(each.message).section(u' ', 0, 0);
        EXPECT_EQ(result.message(name), QString::fromUtf8(each.message));
    }
}

// A table of the kernel's own is read where it is; the same file where a user's file
// is expected is not.
TEST(BoundedReadTest, AKernelTableIsReadFromProc)
{
    const BoundedRead::Result status = BoundedRead::read(QStringLiteral("/proc/self/status"), BoundedRead::Kind::kernelTable);
    ASSERT_TRUE(status.ok());
    // "Name:" opens the real status table, so this is not an empty success.
    EXPECT_TRUE(status.bytes.startsWith("Name:"));
    EXPECT_EQ(BoundedRead::read(QStringLiteral("/proc/self/status"), BoundedRead::Kind::settings).failure,
              BoundedRead::Failure::kernelFile);
}

// Every reader of a user's file, each given a good file (which it reads), a file one
// byte past its kind's limit and a link into /proc whose text it would take for its
// own (neither of which it reads).
struct Reader
{
    // Names the test instance, through PrintTo and the name generator below.
    const char* name;
    QString file;                // where the reader looks, below the home folder
    BoundedRead::Kind kind;
    QByteArray good;             // a small file it reads
    QByteArray kernelText;       // what /proc/thread-self/comm holds for it (15 bytes at most)
    // Prepares anything else the reader needs, runs it, and tells whether it accepted the file at
    // `file`.
    std::function<bool(const TestDir& home)> reads;
};

// gtest prints a failing parameter through PrintTo; the name alone keeps that output short.
void PrintTo(const Reader& reader, std::ostream* out)
{
    *out << reader.name;
}

class EveryReaderTest : public ::testing::TestWithParam<Reader>
{
protected:
    void SetUp() override
    {
        home.becomeHome();
        // Without these, the readers look under .config and .local/share, the folders the table's
        // paths use.
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
    }
    // unlink removes the file, or the link into /proc, without following it.
    void TearDown() override { ::unlink(QFile::encodeName(home.path(GetParam().file)).constData()); }

    TestDir home;
};

TEST_P(EveryReaderTest, ReadsAGoodFileButNeitherOnePastItsLimitNorOneOfTheKernel)
{
    const Reader& reader = GetParam();
    const QString path = home.path(reader.file);
    home.createFile(reader.file, reader.good);
    EXPECT_TRUE(reader.reads(home)) << "a good file";

    // Each stage removes the previous file, so the path holds only one of the three kinds at a
    // time.
    QFile::remove(path);
    makeSparseFile(path, BoundedRead::limitOf(reader.kind) + 1);
    EXPECT_FALSE(reader.reads(home)) << "a file past the limit";

    QFile::remove(path);
    // The reader runs on this thread, so the link reads as kernelText followed by a newline.
    home.createSymlink(threadNameFile, reader.file);
    const ThreadName name(reader.kernelText);
    // Without /proc/thread-self, the last check would pass for the wrong reason.
    ASSERT_TRUE(QFileInfo::exists(threadNameFile));
    EXPECT_FALSE(reader.reads(home)) << "a link into /proc";
}

// Hex MD5, the form that dpkg's md5sums and Conffiles lines hold.
QByteArray packageSum(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

// A file of the package database beside a program it owns (and checks), under the home
// folder as the root.
bool packageOwnsTool(const TestDir& home)
{
    // const_cast, because the reader needs its program on disk and Reader::reads takes a const
    // TestDir.
    const_cast<TestDir&>(home).createFile(QStringLiteral("usr/bin/tool"), QByteArrayLiteral("binary"));
    // The test home is DpkgSignatures' root, so /usr/bin/tool means usr/bin/tool below it.
    return DpkgSignatures(home.path()).owner(QStringLiteral("/usr/bin/tool")) == u"tool";
}

bool packageVouchesFor(const TestDir& home, const QString& path)
{
    TestDir& root = const_cast<TestDir&>(home);
    root.createFile(path.mid(1), QByteArrayLiteral("binary"));
    // A list naming both files is made only when absent, so the md5sums or status file under test
    // is what changes between stages.
    if (!QFile::exists(root.path(QStringLiteral("var/lib/dpkg/info/tool.list"))))
        root.createFile(QStringLiteral("var/lib/dpkg/info/tool.list"), "/usr/bin/tool\n/etc/tool.conf\n");
    return DpkgSignatures(home.path()).facts(path).validity == 0;
}

bool storageHistoryRead(const TestDir& home)
{
    // A connection looked up by a name that was never connected, so the notifier has no live bus.
    Notifier notifier{QDBusConnection(QStringLiteral("no bus"))};
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC);
    // A fixed clock and fixed space figures keep start independent of the machine.
    StorageHistory history(testSettings().defaults, notifier, [now] { return now; },
                           [] { return StorageHistory::Space{900'000'000'000, 1'000'000'000'000}; });
    history.start();
    // A file that could not be read is kept aside before the new one is saved.
    const QStringList aside = QDir(QFileInfo(StorageHistory::filePath()).path())
                                  .entryList({QStringLiteral("storage-history.json.corrupt-*")}, QDir::AllEntries | QDir::System);
    // The set-aside copies are deleted so that one stage's copy cannot count in the next.
    for (const QString& name : aside)
        QFile::remove(QFileInfo(StorageHistory::filePath()).path() + u'/' + name);
    Q_UNUSED(home);
    // Success means start set nothing aside, so it read the file. The path comes from
    // StorageHistory::filePath, not from `home`.
    return aside.isEmpty();
}

// The dpkg helpers write this text as the program's content; its sum appears in the md5sums and
// status texts, so a match shows the file was read.
const QByteArray binary = "binary";

// Each kernelText fits a thread name and has the shape its reader parses, so only the /proc
// refusal keeps the reader from accepting it.
INSTANTIATE_TEST_SUITE_P(
    BoundedReadTest, EveryReaderTest,
    ::testing::Values(
        Reader{"preferences", QStringLiteral(".config/chromium/Default/Preferences"), BoundedRead::Kind::browserData,
               R"({"profile":{"name":"Work"}})", "{}",
               [](const TestDir& home) {
                   return JsonFile::read(home.path(QStringLiteral(".config/chromium/Default/Preferences"))).isObject();
               }},
        Reader{"profiles.ini", QStringLiteral(".mozilla/firefox/profiles.ini"), BoundedRead::Kind::settings,
               "[Profile0]\nName=default\n", "[P]\nName=x",
               [](const TestDir& home) {
                   return !IniFile::read(home.path(QStringLiteral(".mozilla/firefox/profiles.ini"))).isEmpty();
               }},
        Reader{"user-dirs.dirs", QStringLiteral(".config/user-dirs.dirs"), BoundedRead::Kind::settings,
               "XDG_A_DIR=\"$HOME/A\"\n", "XDG_A_DIR=\"/a\"",
               [](const TestDir&) { return UserFolders::named("A").has_value(); }},
        Reader{".trashinfo", QStringLiteral(".local/share/Trash/info/item.trashinfo"), BoundedRead::Kind::settings,
               "[Trash Info]\nPath=/item\nDeletionDate=2024-05-01T10:00:00\n", "DeletionDate=1",
               [](const TestDir& home) {
                   // A .trashinfo describes a trashed item, so the item is created in Trash/files
                   // for TrashedIdentity to look up.
                   const_cast<TestDir&>(home).createFile(QStringLiteral(".local/share/Trash/files/item"), 3);
                   const auto identity = TrashedIdentity::of(home.path(QStringLiteral(".local/share/Trash/files/item")));
                   // A deletion date shows the info file was read.
                   return identity && !identity->deletionDate.isEmpty();
               }},
        Reader{"login item", QStringLiteral(".config/autostart/brimstack.desktop"), BoundedRead::Kind::settings,
               "[Desktop Entry]\nType=Application\n", "Type=x",
               [](const TestDir&) { return LoginItem::isEnabled(); }},
        Reader{"desktop entry", QStringLiteral(".local/share/applications/app.desktop"), BoundedRead::Kind::settings,
               "[Desktop Entry]\nName=App\n", "[Desktop Entry]",
               [](const TestDir& home) {
                   return DesktopEntry::read(home.path(QStringLiteral(".local/share/applications/app.desktop"))).has_value();
               }},
        Reader{"property list", QStringLiteral("Library/LaunchAgents/a.plist"), BoundedRead::Kind::propertyList,
               "<plist><dict/></plist>", "x",
               [](const TestDir& home) {
                   return PropertyList::read(home.path(QStringLiteral("Library/LaunchAgents/a.plist"))).has_value();
               }},
        Reader{"history.json", QStringLiteral("history.json"), BoundedRead::Kind::removalHistory, "[]", "[]",
               [](const TestDir& home) { return !HistoryFile::load(home.path(QStringLiteral("history.json"))).unreadable; }},
        Reader{"storage-history.json", QStringLiteral(".local/share/Brimstack/storage-history.json"),
               BoundedRead::Kind::storageHistory, "[]", "[]", storageHistoryRead},
        Reader{"dpkg .list", QStringLiteral("var/lib/dpkg/info/tool.list"), BoundedRead::Kind::packageDatabase,
               "/usr/bin/tool\n", "/usr/bin/tool", packageOwnsTool},
        Reader{"dpkg .md5sums", QStringLiteral("var/lib/dpkg/info/tool.md5sums"), BoundedRead::Kind::packageDatabase,
               packageSum(binary) + "  usr/bin/tool\n", "x",
               [](const TestDir& home) { return packageVouchesFor(home, QStringLiteral("/usr/bin/tool")); }},
        Reader{"dpkg status", QStringLiteral("var/lib/dpkg/status"), BoundedRead::Kind::packageDatabase,
               "Package: tool\nConffiles:\n /etc/tool.conf " + packageSum(binary) + "\n", "x",
               [](const TestDir& home) { return packageVouchesFor(home, QStringLiteral("/etc/tool.conf")); }}),
    [](const ::testing::TestParamInfo<Reader>& param) {
        // Test names may hold only letters, digits and underscores, so ".trashinfo" becomes
        // "_trashinfo" and "dpkg .md5sums" becomes "dpkg__md5sums".
        std::string name;
        for (const char c : std::string(param.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

} // namespace

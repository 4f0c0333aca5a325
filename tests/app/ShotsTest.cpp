#include "app/Shots.h"

#include "BlackBox.h"
#include "app/BrimstackApp.h"
#include "app/ModuleDispatch.h"
#include "platform/files/DirWalk.h"
#include "removal/ReviewRow.h"
#include "support/CapturedOutput.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <iostream>

namespace {

constexpr qint64 block = 4096;
constexpr qint64 hugeSize = 150'000'000;

// A home whose ~/Library/Caches holds twelve eligible entries of distinct
// sizes and a hidden one, all last changed long ago (so that the review
// sheet's "Modified" line reads the same in both of its images); the tests of
// the plan add one of 150,000,000 allocated bytes.
class ShotsFixture : public ::testing::Test
{
protected:
    ShotsFixture()
    {
        const QDateTime longAgo = QDateTime::fromSecsSinceEpoch(1'500'000'000);
        for (int i = 1; i <= 12; ++i) {
            const QString name = QStringLiteral("Library/Caches/entry%1").arg(i, 2, 10, QLatin1Char('0'));
            if (i % 3 == 0)
                home.createFile(name + QStringLiteral("/inner/data"), i * 10 * block);
            else
                home.createFile(name, i * 10 * block);
            home.setModified(name, longAgo);
        }
        home.createFile(QStringLiteral("Library/Caches/.hidden"), 200 * block);
    }

    // The largest entry, too large for the plan: its blocks are reserved on
    // disk without writing them. Where the file system cannot reserve them the
    // file stays sparse (and small on disk): false, and the tests leave out
    // what needs its size.
    bool addHugeEntry()
    {
        const QString path = home.path(QStringLiteral("Library/Caches/huge"));
        const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0)
            return false;
        const bool reserved = ::posix_fallocate(fd, 0, hugeSize) == 0;
        if (!reserved && ::ftruncate(fd, hugeSize) != 0)
            ADD_FAILURE() << "could not make " << path.toStdString();
        ::close(fd);
        return reserved && DirWalk::allocatedSize(path) >= hugeSize;
    }

    // Every entry under the caches folder with its size and time, to prove it untouched.
    QStringList cachesListing() const
    {
        QStringList listing;
        QDirIterator it(home.path(QStringLiteral("Library/Caches")), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info = it.nextFileInfo();
            listing.append(QStringLiteral("%1 %2 %3").arg(info.filePath()).arg(info.size())
                               .arg(info.lastModified().toMSecsSinceEpoch()));
        }
        listing.sort();
        return listing;
    }

    QString dataFolder() const { return home.path(QStringLiteral(".local/share/Brimstack")); }

    static QStringList expectedNames()
    {
        QStringList names;
        for (int i = 12; i >= 4; --i)
            names.append(QStringLiteral("entry%1").arg(i, 2, 10, QLatin1Char('0')));
        return names;
    }

    TestDir home;
};

// The ten images of the capture mode, in the order they are made: eight module
// screens, then the review sheet twice. No screen is drawn after a scan.
const QStringList shotNames = {QStringLiteral("app-smartScan.png"),   QStringLiteral("app-cleanup.png"),
                               QStringLiteral("app-largeFiles.png"),  QStringLiteral("app-uninstaller.png"),
                               QStringLiteral("app-dozozEdor.png"),   QStringLiteral("app-privacy.png"),
                               QStringLiteral("app-history.png"),     QStringLiteral("app-settings.png"),
                               QStringLiteral("review-sheet-all.png"), QStringLiteral("review-sheet.png")};

const QStringList capturedModules = {QStringLiteral("smartScan"),   QStringLiteral("cleanup"),
                                     QStringLiteral("largeFiles"),  QStringLiteral("uninstaller"),
                                     QStringLiteral("dozozEdor"),   QStringLiteral("privacy"),
                                     QStringLiteral("history"),     QStringLiteral("settings")};

TEST_F(ShotsFixture, TheSamplePlanHoldsTheNineLargestEligibleEntries)
{
    const bool huge = addHugeEntry();
    home.becomeHome();
    const RemovalPlan plan = Shots::samplePlan();

    QStringList names;
    for (const PlanItem& item : plan.items) {
        names.append(item.url.fileName());
        EXPECT_EQ(item.size, DirWalk::allocatedSize(item.path()));
        EXPECT_EQ(item.reason, QStringLiteral("App cache. Apps rebuild it when needed."));
        EXPECT_TRUE(item.include);
        EXPECT_FALSE(item.permanentOnly);
        EXPECT_FALSE(item.needsAdmin);
    }
    EXPECT_EQ(names, expectedNames());
    if (!huge)
        std::cout << "note: the file system reserves no blocks; the 150,000,000-byte limit went untested\n";
    EXPECT_EQ(plan.title, QStringLiteral("System Junk"));
    EXPECT_EQ(plan.module, QStringLiteral("cleanup"));
    EXPECT_TRUE(plan.toTrash);
    EXPECT_TRUE(plan.allowPermanent);
}

TEST(ShotsPlanTest, NoCachesFolderGivesAnEmptyPlan)
{
    TestDir home;
    home.becomeHome();
    EXPECT_TRUE(Shots::samplePlan().items.isEmpty());
}

// The state moves from module to module; only the view being captured may
// answer by building a screen.
TEST_F(ShotsFixture, EachCaptureBuildsItsScreenOnce)
{
    home.becomeHome();
    QStringList built;
    ModuleDispatch::setBuildObserver([&built](Module module) { built.append(module.rawValue()); });
    bool done = false;

    const BrimstackApp root;
    Shots::capture(root.context(), home.path(QStringLiteral("shots")), false, 20, [&done] { done = true; });
    const bool finished = QTest::qWaitFor([&done] { return done; }, 60'000);
    ModuleDispatch::setBuildObserver({});

    ASSERT_TRUE(finished);
    EXPECT_EQ(built, capturedModules);
    QStringList expected = shotNames;
    expected.sort();
    EXPECT_EQ(QDir(home.path(QStringLiteral("shots"))).entryList(QDir::Files, QDir::Name), expected);
}

struct EnvironmentCase
{
    const char* platform; // nullptr: not set
    const char* display;
    QByteArray chosen;
};

class HeadlessPlatformTest : public ::testing::TestWithParam<EnvironmentCase>
{
protected:
    ~HeadlessPlatformTest() override
    {
        qputenv("QT_QPA_PLATFORM", platform);
        if (display.isNull())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", display);
    }

    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray display = qEnvironmentVariableIsSet("DISPLAY") ? qgetenv("DISPLAY") : QByteArray();
};

// The captures draw offscreen even where there is a display, unless a platform
// was asked for.
TEST_P(HeadlessPlatformTest, ChoosesOffscreenUnlessAPlatformWasAskedFor)
{
    if (GetParam().platform)
        qputenv("QT_QPA_PLATFORM", GetParam().platform);
    else
        qunsetenv("QT_QPA_PLATFORM");
    if (GetParam().display)
        qputenv("DISPLAY", GetParam().display);
    else
        qunsetenv("DISPLAY");

    Shots::chooseHeadlessPlatform();

    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(Environments, HeadlessPlatformTest,
                         ::testing::Values(EnvironmentCase{nullptr, nullptr, "offscreen"},
                                           EnvironmentCase{nullptr, ":0", "offscreen"},
                                           EnvironmentCase{"xcb", ":0", "xcb"},
                                           EnvironmentCase{"minimal", nullptr, "minimal"}));

struct ShotsRun
{
    int exitCode = -1;
    QStringList lines;
    QStringList errors;
};

// The tests that run the built brimstack, without a display and without a
// platform chosen: the capture mode must manage by itself.
class ShotsRunTest : public ShotsFixture
{
protected:
    void SetUp() override { SKIP_WITHOUT_BRIMSTACK(); }

    ShotsRun run(const QStringList& arguments)
    {
        QProcess process;
        process.setProcessEnvironment(BlackBox::environment(home));
        process.setWorkingDirectory(home.path());
        process.start(BlackBox::binary(), arguments);
        if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit)
            return {};
        const auto lines = [](const QByteArray& bytes) {
            return QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
        };
        return {process.exitCode(), lines(process.readAllStandardOutput()), lines(process.readAllStandardError())};
    }
};

struct CaptureRun
{
    bool finished = false;
    QStringList lines;
    QStringList errors;
};

// The capture sequence in this process, with a short wait before each image
// and what it prints caught. The black-box run below proves the whole process
// with the product's own wait once.
class ShotsCaptureTest : public ShotsFixture
{
protected:
    ShotsCaptureTest() { home.becomeHome(); }

    CaptureRun capture(const QString& folder, bool layer)
    {
        CapturedOutput out(STDOUT_FILENO);
        CapturedOutput errors(STDERR_FILENO);
        bool done = false;
        const BrimstackApp root;
        Shots::capture(root.context(), home.path(folder), layer, 20, [&done] { done = true; });
        const bool finished = QTest::qWaitFor([&done] { return done; }, 60'000);
        return {finished, out.lines(), errors.lines()};
    }
};

// Pixels of a review-sheet image that stand for a ticked box: the box column
// of the list's rows, white where a box is ticked (an unticked one is only a
// faint outline).
constexpr int boxLeft = 14;
constexpr int boxRight = 34;
constexpr int rowPitch = ReviewRow::rowHeight + 1;

int tickedPixels(const QImage& image, int centreY)
{
    int lit = 0;
    for (int y = centreY - 8; y <= centreY + 8; ++y)
        for (int x = boxLeft; x < boxRight; ++x)
            lit += image.pixelColor(x, y).lightness() > 200;
    return lit;
}

// The middle lines of the ticked boxes, top to bottom.
QList<int> tickedBoxes(const QImage& image)
{
    QList<int> centres;
    int top = -1;
    int lastLit = -1;
    for (int y = 0; y < image.height(); ++y) {
        bool lit = false;
        for (int x = boxLeft; x < boxRight && !lit; ++x)
            lit = image.pixelColor(x, y).lightness() > 200;
        if (!lit)
            continue;
        if (top < 0 || y - lastLit > 3) {
            if (top >= 0)
                centres.append((top + lastLit) / 2);
            top = y;
        }
        lastLit = y;
    }
    if (top >= 0)
        centres.append((top + lastLit) / 2);
    return centres;
}

// The rows of the list in the image with every item ticked: the ticked boxes
// below the one of Select all, a row apart.
QList<int> listRows(const QImage& allTicked)
{
    const QList<int> boxes = tickedBoxes(allTicked);
    QList<int> rows;
    for (qsizetype i = 1; i < boxes.size(); ++i) {
        if (!rows.isEmpty() && qAbs(boxes[i] - rows.last() - rowPitch) > 1)
            break;
        rows.append(boxes[i]);
    }
    return rows;
}

// True when the band of a row at `centreY` holds nothing but the list's background.
bool isEmptyRow(const QImage& image, int centreY)
{
    const QColor background = image.pixelColor(2, centreY);
    for (int y = centreY - ReviewRow::rowHeight / 2; y < centreY + ReviewRow::rowHeight / 2; ++y)
        for (int x = 0; x < 400; ++x)
            if (image.pixelColor(x, y) != background)
                return false;
    return true;
}

TEST_F(ShotsRunTest, RendersTheTenImagesAndTouchesNothing)
{
    addHugeEntry();
    const QByteArray history = R"([{"id":"6f1c2a9e-0b7d-4c55-9a41-3e2d1c0b9a87","date":700000000,)"
                               R"("module":"Cleanup","originalPath":"/tmp/x","size":4096,"restored":false}])";
    home.createFile(QStringLiteral(".local/share/Brimstack/history.json"), history);
    // The journal of a removal another Brimstack is running: left as it is.
    const QByteArray journal = R"({"reserved":{"item":"/t/files/a","info":"/t/info/a.trashinfo","path":"/x/a"}})" "\n"
                               R"({"entry":{"id":"7f1c2a9e-0b7d-4c55-9a41-3e2d1c0b9a87","date":700000001,)"
                               R"("module":"Cleanup","originalPath":"/x/a","size":1,"restored":false}})" "\n";
    home.createFile(QStringLiteral(".local/share/Brimstack/history.json.journal"), journal);
    home.createFile(QStringLiteral(".config/Brimstack/Brimstack.conf"), QByteArray("[General]\ntotalFreed=123456789\n"));
    const QStringList cachesBefore = cachesListing();
    const QString folder = home.path(QStringLiteral("out/new/shots"));

    const ShotsRun shots = run({QStringLiteral("--shots"), QStringLiteral("out/new/shots")});

    EXPECT_EQ(shots.exitCode, 0);
    QStringList expected;
    for (const QString& name : shotNames) {
        const QString path = folder + QLatin1Char('/') + name;
        const bool sheet = name.startsWith(QStringLiteral("review"));
        expected.append(QStringLiteral("wrote %1 %2").arg(path, sheet ? QStringLiteral("900x620") : QStringLiteral("1280x880")));
        const QImage image(path);
        EXPECT_EQ(image.size(), sheet ? QSize(900, 620) : QSize(1280, 880)) << name.toStdString();
    }
    EXPECT_EQ(shots.lines, expected);

    // Nine rows and no tenth; the third one unticked in one image only.
    const QImage all(folder + QStringLiteral("/review-sheet-all.png"));
    const QImage partly(folder + QStringLiteral("/review-sheet.png"));
    const QList<int> rows = listRows(all);
    ASSERT_EQ(rows.size(), 9);
    EXPECT_TRUE(isEmptyRow(all, rows.last() + rowPitch));
    EXPECT_TRUE(isEmptyRow(partly, rows.last() + rowPitch));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_GT(tickedPixels(all, rows[i]), 40) << "row " << i;
        EXPECT_EQ(tickedPixels(partly, rows[i]) > 40, i != 2) << "row " << i;
    }

    EXPECT_EQ(cachesListing(), cachesBefore);
    EXPECT_EQ(TestDir::readAll(home.path(QStringLiteral(".local/share/Brimstack/history.json"))), history);
    EXPECT_EQ(TestDir::readAll(home.path(QStringLiteral(".local/share/Brimstack/history.json.journal"))), journal);
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("history.json"), QStringLiteral("history.json.journal")}));
    EXPECT_EQ(TestDir::readAll(home.path(QStringLiteral(".config/Brimstack/Brimstack.conf"))),
              QByteArray("[General]\ntotalFreed=123456789\n"));
    EXPECT_FALSE(QFile::exists(home.path(QStringLiteral(".local/share/Trash"))));
}

TEST_F(ShotsCaptureTest, TheLayerRenderingPrintsItsShorterLines)
{
    const CaptureRun shots = capture(QStringLiteral("shots"), true);

    ASSERT_TRUE(shots.finished);
    QStringList expected;
    for (const QString& name : shotNames)
        expected.append(QStringLiteral("wrote(layer) ") + home.path(QStringLiteral("shots/") + name));
    EXPECT_EQ(shots.lines, expected);
    EXPECT_EQ(QImage(home.path(QStringLiteral("shots/app-settings.png"))).size(), QSize(1280, 880));
    // Nothing of Brimstack's own is made: no data folder, no history, no lock.
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));
}

TEST_F(ShotsCaptureTest, AFailedWriteIsReportedAndNotClaimed)
{
    home.createFile(QStringLiteral("blocked"));

    const CaptureRun shots = capture(QStringLiteral("blocked/shots"), false);

    ASSERT_TRUE(shots.finished);
    EXPECT_TRUE(shots.lines.isEmpty()) << shots.lines.join(QLatin1Char('\n')).toStdString();
    QStringList failures;
    for (const QString& line : shots.errors)
        if (line.startsWith(QStringLiteral("could not write ")))
            failures.append(line);
    EXPECT_EQ(failures.size(), shotNames.size()) << shots.errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ShotsRunTest, TheFootprintReportComesFirstAndEndsTheProcess)
{
    home.createDir(QStringLiteral("NotAnApp"));
    const ShotsRun shots = run({QStringLiteral("--footprint"), QStringLiteral("NotAnApp"), QStringLiteral("--shots"), QStringLiteral("shots")});

    EXPECT_EQ(shots.exitCode, 0);
    EXPECT_EQ(shots.lines, QStringList{QStringLiteral("Not an app or skipped: ") + home.path(QStringLiteral("NotAnApp"))});
    EXPECT_FALSE(QFile::exists(home.path(QStringLiteral("shots"))));
}

} // namespace

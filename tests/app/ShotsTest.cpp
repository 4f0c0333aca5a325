#include "app/Shots.h"

#include "platform/Paths.h"
#include "support/TestDir.h"
#include "util/FS.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 block = 4096;

// A home whose ~/Library/Caches holds twelve eligible entries of distinct
// sizes and a hidden one; the tests of the plan add one of 150,000,000
// allocated bytes.
class ShotsFixture : public ::testing::Test
{
protected:
    ShotsFixture()
    {
        for (int i = 1; i <= 12; ++i) {
            const QString name = QStringLiteral("entry%1").arg(i, 2, 10, QLatin1Char('0'));
            if (i % 3 == 0)
                home.createFile("Library/Caches/" + name + "/inner/data", i * 10 * block);
            else
                home.createFile("Library/Caches/" + name, i * 10 * block);
        }
        home.createFile("Library/Caches/.hidden", 200 * block);
    }

    // The largest entry, too large for the plan: its blocks are reserved on
    // disk without writing them.
    void addHugeEntry()
    {
        const QString path = home.path("Library/Caches/huge");
        const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::posix_fallocate(fd, 0, 150'000'000), 0);
        ::close(fd);
        ASSERT_GE(FS::allocatedSize(path), 150'000'000);
    }

    // Every entry under the caches folder with its size and time, to prove it untouched.
    QStringList cachesListing() const
    {
        QStringList listing;
        QDirIterator it(home.path("Library/Caches"), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info = it.nextFileInfo();
            listing.append(QStringLiteral("%1 %2 %3").arg(info.filePath()).arg(info.size())
                               .arg(info.lastModified().toMSecsSinceEpoch()));
        }
        listing.sort();
        return listing;
    }

    static QStringList expectedNames()
    {
        QStringList names;
        for (int i = 12; i >= 4; --i)
            names.append(QStringLiteral("entry%1").arg(i, 2, 10, QLatin1Char('0')));
        return names;
    }

    TestDir home;
};

TEST_F(ShotsFixture, TheSamplePlanHoldsTheNineLargestEligibleEntries)
{
    addHugeEntry();
    home.becomeHome();
    const RemovalPlan plan = Shots::samplePlan();

    QStringList names;
    for (const PlanItem& item : plan.items) {
        names.append(item.url.fileName());
        EXPECT_EQ(item.size, FS::allocatedSize(item.path()));
        EXPECT_EQ(item.reason, "App cache. Apps rebuild it when needed.");
        EXPECT_TRUE(item.include);
        EXPECT_FALSE(item.permanentOnly);
        EXPECT_FALSE(item.needsAdmin);
    }
    EXPECT_EQ(names, expectedNames());
    EXPECT_EQ(plan.title, "System Junk");
    EXPECT_EQ(plan.module, "cleanup");
    EXPECT_TRUE(plan.toTrash);
    EXPECT_TRUE(plan.allowPermanent);
}

TEST(ShotsPlanTest, NoCachesFolderGivesAnEmptyPlan)
{
    TestDir home;
    home.becomeHome();
    EXPECT_TRUE(Shots::samplePlan().items.isEmpty());
}

struct ShotsRun
{
    int exitCode = -1;
    QStringList lines;
    QStringList errors;
};

// The built brimstack with this home, without a display and without a platform
// chosen: the capture mode must manage by itself.
ShotsRun runBrimstack(const TestDir& home, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                             "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(name));
    environment.insert("HOME", home.path());

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home.path());
    process.start(qEnvironmentVariable("BRIMSTACK_BIN"), arguments);
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    const auto lines = [](const QByteArray& bytes) {
        return QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
    };
    return {process.exitCode(), lines(process.readAllStandardOutput()), lines(process.readAllStandardError())};
}

const QStringList shotNames = {"app-smartScan.png", "app-cleanup.png", "app-largeFiles.png",
                               "app-uninstaller.png", "app-dozozEdor.png", "app-privacy.png",
                               "app-history.png", "app-settings.png", "review-sheet-all.png",
                               "review-sheet.png"};

TEST_F(ShotsFixture, RendersTheTenImagesAndTouchesNothing)
{
    addHugeEntry();
    const QStringList cachesBefore = cachesListing();
    const QString folder = home.path("out/new/shots");

    const ShotsRun run = runBrimstack(home, {"--shots", "out/new/shots"});

    EXPECT_EQ(run.exitCode, 0);
    QStringList expected;
    for (const QString& name : shotNames) {
        const QString path = folder + '/' + name;
        const bool sheet = name.startsWith("review");
        expected.append(QStringLiteral("wrote %1 %2").arg(path, sheet ? "900x620" : "1280x880"));
        const QImage image(path);
        EXPECT_EQ(image.size(), sheet ? QSize(900, 620) : QSize(1280, 880)) << name.toStdString();
    }
    EXPECT_EQ(run.lines, expected);
    // The third item is unticked in one sheet only.
    EXPECT_NE(QImage(folder + "/review-sheet.png"), QImage(folder + "/review-sheet-all.png"));

    EXPECT_EQ(cachesListing(), cachesBefore);
    EXPECT_FALSE(QFile::exists(home.path(".local/share/Brimstack/history.json")));
    EXPECT_FALSE(QFile::exists(home.path(".local/share/Trash")));
}

TEST_F(ShotsFixture, TheLayerRenderingPrintsItsShorterLines)
{
    const ShotsRun run = runBrimstack(home, {"--layer", "--shots", "shots"});

    EXPECT_EQ(run.exitCode, 0);
    QStringList expected;
    for (const QString& name : shotNames)
        expected.append("wrote(layer) " + home.path("shots/" + name));
    EXPECT_EQ(run.lines, expected);
    EXPECT_EQ(QImage(home.path("shots/app-settings.png")).size(), QSize(1280, 880));
}

TEST_F(ShotsFixture, AFailedWriteIsReportedAndNotClaimed)
{
    home.createFile("blocked");

    const ShotsRun run = runBrimstack(home, {"--shots", "blocked/shots"});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.lines.isEmpty()) << run.lines.join('\n').toStdString();
    QStringList failures;
    for (const QString& line : run.errors)
        if (line.startsWith("could not write "))
            failures.append(line);
    EXPECT_EQ(failures.size(), 10) << run.errors.join('\n').toStdString();
}

TEST_F(ShotsFixture, TheFootprintReportComesFirstAndEndsTheProcess)
{
    home.createDir("NotAnApp");
    const ShotsRun run = runBrimstack(home, {"--footprint", "NotAnApp", "--shots", "shots"});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.lines, QStringList{"Not an app or skipped: " + home.path("NotAnApp")});
    EXPECT_FALSE(QFile::exists(home.path("shots")));
}

} // namespace

/*
 * Tests the readers that turn developer-tool output into view state: Xcode simulators and runtimes
 * from xcrun simctl, Homebrew's cleanup dry run, and Docker's system df reports, plus helpers that
 * read JSON members as text and parse internet dates. Tools are faked under a ToolRoot with
 * FakeTool, which answers given argument lines with canned output and an exit status; parsers that
 * take text directly are fed it. Each reader reports a DevToolStatus: ready, or unavailable with
 * the sentence the user sees.
 */
#include "devtools/DevReaders.h"

#include "ToolRoot.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// DATA is replaced with a folder under the test home, so each device's data folder can be
// measured; BBB has only a udid.
const QByteArray kDevices = QByteArrayLiteral(R"({"devices": {
  "com.apple.CoreSimulator.SimRuntime.iOS-16-4": [
    {"name": "iPhone 14", "udid": "AAA", "dataPath": "DATA/small/data"},
    {"udid": "BBB"}
  ],
  "com.apple.CoreSimulator.SimRuntime.watchOS-9-1": [
    {"name": "Watch", "udid": "CCC", "dataPath": "DATA/big/data"}
  ]
}})");

// Built to hit edge cases: id-17 has a custom identifier and milliseconds, C has a numeric date
// and a string deletable flag, D has an unreadable date, and E a size too large for 64 bits.
const QByteArray kRuntimes = QByteArrayLiteral(R"({
  "A": {"identifier": "id-17", "platformIdentifier": "com.apple.platform.iphonesimulator", "version": "17.2",
        "build": "21C62", "sizeBytes": 7000000000, "lastUsedAt": "2024-03-01T10:00:00.123Z", "deletable": true},
  "B": {"platformIdentifier": "com.apple.platform.iphonesimulator", "version": "9.3", "lastUsedAt": "2024-03-01T10:00:00Z"},
  "C": {"platformIdentifier": "com.apple.platform.xrsimulator", "version": "1.0", "lastUsedAt": 5, "deletable": "yes"},
  "D": {"platformIdentifier": "com.apple.platform.watchsimulator.iphone", "version": "10.0", "lastUsedAt": "yesterday"},
  "E": {"platformIdentifier": "com.example.other", "version": "2", "sizeBytes": 1e300}
})");

QStringList runtimeNames(const QList<DevRuntime>& runtimes)
{
    QStringList names;
    for (const DevRuntime& runtime : runtimes)
        names << runtime.id + u'=' + runtime.name;
    return names;
}

// Without selectXcode the reader stops before running xcrun at all.
TEST(DevReaders, SimulatorsNeedXcode)
{
    ToolRoot root;
    FakeTool xcrun(root.sysroot, QStringLiteral("/usr/bin/xcrun"));
    const DevSimulatorState state = DevReaders::readSimulators();
    EXPECT_EQ(state.status, DevToolStatus::unavailable(QStringLiteral("Xcode isn't installed or selected.")));
    EXPECT_TRUE(xcrun.calls().isEmpty());
}

TEST(DevReaders, UnavailableSimulatorsAndRuntimes)
{
    ToolRoot root;
    root.selectXcode();
    root.home.createFile(QStringLiteral("DATA/small/data/f"), 4096);
    root.home.createFile(QStringLiteral("DATA/big/data/f"), 100000);
    FakeTool xcrun(root.sysroot, QStringLiteral("/usr/bin/xcrun"));
    xcrun.answer(QStringLiteral("simctl list devices unavailable -j"),
                 QByteArray(kDevices).replace("DATA", root.home.path(QStringLiteral("DATA")).toUtf8()));
    xcrun.answer(QStringLiteral("simctl runtime list -j"), kRuntimes);

    const DevSimulatorState state = DevReaders::readSimulators();
    EXPECT_EQ(state.status, DevToolStatus::ready());
    ASSERT_EQ(state.unavailable.size(), 3);
    EXPECT_EQ(state.unavailable[0].name, QStringLiteral("Watch"));
    // The runtime label comes from the last dotted part of the runtime key, with dashes turned
    // into spaces.
    EXPECT_EQ(state.unavailable[0].runtime, QStringLiteral("watchOS 9 1"));
    EXPECT_EQ(state.unavailable[1].name, QStringLiteral("iPhone 14"));
    // BBB has no name and no data folder, so it is shown as Simulator with size 0; in this data
    // the order is Watch (100000-byte file), iPhone 14 (4096), then BBB.
    EXPECT_EQ(state.unavailable[2].name, QStringLiteral("Simulator"));
    EXPECT_EQ(state.unavailable[2].size, 0);
    // The id is "identifier" when present, otherwise the JSON key; D's platform mentions both
    // watch and iphone and is labelled iOS, and E's unknown platform is labelled Simulator. iOS
    // entries come out ordered by version as numbers: 9.3, 10.0, 17.2.
    EXPECT_EQ(runtimeNames(state.runtimes),
              (QStringList{QStringLiteral("B=iOS 9.3"), QStringLiteral("D=iOS 10.0"), QStringLiteral("id-17=iOS 17.2"),
                           QStringLiteral("E=Simulator 2"), QStringLiteral("C=visionOS 1.0")}));
}

TEST(DevReaders, RuntimeFields)
{
    const QList<DevRuntime> runtimes = *DevReaders::runtimes(kRuntimes);
    const auto byId = [&](const char* id) {
        return *std::find_if(runtimes.begin(), runtimes.end(), [&](const DevRuntime& r) { return r.id == QLatin1String(id); });
    };
    const DevRuntime ios17 = byId("id-17");
    EXPECT_EQ(ios17.build, QStringLiteral("21C62"));
    EXPECT_EQ(ios17.size, 7000000000);
    EXPECT_TRUE(ios17.deletable);
    EXPECT_EQ(ios17.lastUsed, QDateTime::fromString(QStringLiteral("2024-03-01T10:00:00.123Z"), Qt::ISODateWithMs));
    EXPECT_TRUE(byId("B").lastUsed);
    // A number is not a date, so C has no lastUsed, and its "yes" string doesn't make it deletable
    // either.
    EXPECT_FALSE(byId("C").lastUsed);
    EXPECT_FALSE(byId("C").deletable);
    EXPECT_FALSE(byId("D").lastUsed);
    EXPECT_EQ(byId("E").size, 0); // past 64 bits: no size
}

TEST(DevReaders, SimulatorListFailures)
{
    // A nonzero exit with valid JSON, malformed JSON, a device that is not an object and a
    // top-level array all give the same unavailable status.
    for (const auto& [output, status] : {std::pair{QByteArrayLiteral("{\"devices\": {}}"), 1},
                                         std::pair{QByteArrayLiteral("{\"devices\": [}"), 0},
                                         std::pair{QByteArrayLiteral("{\"devices\": {\"x\": [1]}}"), 0},
                                         std::pair{QByteArrayLiteral("[]"), 0}}) {
        ToolRoot root;
        root.selectXcode();
        FakeTool xcrun(root.sysroot, QStringLiteral("/usr/bin/xcrun"));
        xcrun.answer(QStringLiteral("simctl list devices unavailable -j"), output, status);
        EXPECT_EQ(DevReaders::readSimulators().status,
                  DevToolStatus::unavailable(QStringLiteral("Couldn't read the simulator list.")))
            << output.toStdString();
    }
    ToolRoot root;
    root.selectXcode();
    FakeTool xcrun(root.sysroot, QStringLiteral("/usr/bin/xcrun"));
    xcrun.answer(QStringLiteral("simctl list devices unavailable -j"), "{\"devices\": {}}");
    // A failing runtime list only leaves runtimes empty; the state is still ready.
    xcrun.answer(QStringLiteral("simctl runtime list -j"), "{\"A\": {}}", 2);
    const DevSimulatorState state = DevReaders::readSimulators();
    EXPECT_EQ(state.status, DevToolStatus::ready());
    EXPECT_TRUE(state.runtimes.isEmpty());
}

// One dry-run output and exit status, with the lines, total and failure text brewDryRun should
// give; no failure means ready.
struct BrewCase
{
    const char* output;
    int status;
    QStringList lines;
    std::optional<QString> total;
    std::optional<QString> failure;
};

class BrewDryRun : public ::testing::TestWithParam<BrewCase>
{
};

TEST_P(BrewDryRun, LinesTotalAndStatus)
{
    // brewDryRun receives the brew path, output and exit status directly, so no process runs.
    const DevBrewState state = DevReaders::brewDryRun(QStringLiteral("/b"), QString::fromUtf8(GetParam().output),
                                                      GetParam().status);
    EXPECT_EQ(state.lines, GetParam().lines);
    EXPECT_EQ(state.total, GetParam().total);
    EXPECT_EQ(state.status, GetParam().failure ? DevToolStatus::unavailable(*GetParam().failure) : DevToolStatus::ready());
    EXPECT_EQ(state.path, QStringLiteral("/b"));
}

// Only lines starting with Would are kept, trimmed, with a "Would remove: " prefix dropped; the
// "would free approximately … of disk space" line gives the total and no line. A nonzero exit is a
// failure only when no lines were kept, and then the trimmed output follows "brew cleanup failed:
// ".
INSTANTIATE_TEST_SUITE_P(
    Outputs, BrewDryRun,
    ::testing::Values(
        BrewCase{"", 0, {}, std::nullopt, std::nullopt},
        BrewCase{"Would remove: /c/wget--1.21.tar.gz (1.5MB)\n  Would prune 3 links\t\n"
                 "==> This operation would free approximately 12.3MB of disk space.\n",
                 0,
                 {QStringLiteral("/c/wget--1.21.tar.gz (1.5MB)"), QStringLiteral("Would prune 3 links")},
                 QStringLiteral("12.3MB"),
                 std::nullopt},
        BrewCase{"x of disk space approximately 5MB\r\nWouldn't matter", 0, {}, std::nullopt, std::nullopt},
        BrewCase{"Would remove: a\nError: something", 1, {QStringLiteral("a")}, std::nullopt, std::nullopt},
        BrewCase{"\n  Error: no permission  \n", 1, {}, std::nullopt, QStringLiteral("brew cleanup failed: Error: no permission")}));

TEST(DevReaders, BrewMissingFailingAndClean)
{
    ToolRoot root;
    EXPECT_EQ(DevReaders::readBrew().status, DevToolStatus::unavailable(QStringLiteral("Homebrew isn't installed.")));
    FakeTool brew(root.sysroot, QStringLiteral("/usr/local/bin/brew"));
    // 300 characters of output are cut to 160 in the failure text.
    brew.answer(QStringLiteral("cleanup -n -s --prune=all"), QByteArray(300, 'e'), 1);
    const DevBrewState failed = DevReaders::readBrew();
    EXPECT_EQ(failed.status, DevToolStatus::unavailable(QStringLiteral("brew cleanup failed: ") + QString(160, u'e')));
    EXPECT_EQ(failed.path, brew.path());
}

// Counts may be JSON strings or numbers, and the "not json" line is skipped; Reclaimable is kept
// as written.
const QByteArray kSummary = QByteArrayLiteral(
    "{\"Type\":\"Images\",\"TotalCount\":\"5\",\"Active\":\"2\",\"Size\":\"1.2GB\",\"Reclaimable\":\"800MB (66%)\"}\n"
    "not json\n"
    "{\"Type\":\"Local Volumes\",\"TotalCount\":3,\"Active\":1,\"Size\":\"2GB\",\"Reclaimable\":\"1GB\"}\n");

const QByteArray kVerbose = QByteArrayLiteral(R"({
 "Images": [{"Repository": "<none>", "Tag": "<none>", "Containers": "0", "ID": "sha256:0123456789abcdefXYZ", "Size": "10MB", "CreatedSince": "2 weeks ago"},
            {"Repository": "<none>", "Tag": "v1", "Containers": "0", "ID": "sha256:1", "Size": "1MB", "CreatedSince": "x"}],
 "Containers": [{"Names": "web", "Image": "nginx", "State": "exited", "Status": "Exited (0) 2 days ago", "Size": "5kB"},
                {"Names": "db", "Image": "pg", "State": "Running", "Status": "Up", "Size": "1kB"}],
 "Volumes": [{"Name": "data", "Links": 0, "Size": "300MB"}, {"Name": "used", "Links": 1, "Size": "1MB"}],
 "BuildCache": [{"CacheType": "regular", "ID": "abcdefghijklmnop", "Size": "20MB", "LastUsedAt": "2 days ago", "InUse": true, "Description": "RUN make"},
                {"CacheType": "source", "ID": "q1", "Size": "1MB", "LastUsedAt": "now", "InUse": "TRUE"}]
})");

class DockerReader : public ::testing::Test
{
protected:
    // Every test gets a docker in /usr/local/bin whose info answers with a server version, so the
    // daemon counts as running.
    DockerReader()
        : docker(root.sysroot, QStringLiteral("/usr/local/bin/docker"))
    {
        docker.answer(QStringLiteral("info --format {{.ServerVersion}}"), "27.0\n");
    }

    void summary(const QByteArray& output = kSummary, int status = 0)
    {
        docker.answer(QStringLiteral("system df --format {{json .}}"), output, status);
    }

    ToolRoot root;
    FakeTool docker;
};

TEST_F(DockerReader, StructuredReport)
{
    summary();
    docker.answer(QStringLiteral("system df -v --format {{json .}}"), kVerbose);
    const DevDockerState state = DevReaders::readDocker();
    EXPECT_EQ(state.status, DevToolStatus::ready());
    EXPECT_EQ(state.path, docker.path());
    ASSERT_EQ(state.rows.size(), 2);
    EXPECT_EQ(state.rows[1], (DevDockerRow{QStringLiteral("Local Volumes"), QStringLiteral("3"), QStringLiteral("1"),
                                           QStringLiteral("2GB"), QStringLiteral("1GB")}));
    // A lookup by "volumes" finds the Local Volumes row; a type with no row reads "unknown".
    EXPECT_EQ(state.reclaimable(QStringLiteral("volumes")), QStringLiteral("1GB"));
    EXPECT_EQ(state.reclaimable(QStringLiteral("Build Cache")), QStringLiteral("unknown"));
    // IDs are cut to 12 characters after the sha256: prefix, and parts are joined with " · ".
    EXPECT_EQ(state.danglingImages, QStringList{QStringLiteral("image sha256:0123456789ab · 10MB · created 2 weeks ago")});
    EXPECT_EQ(state.stoppedContainers,
              QStringList{QStringLiteral("container web (nginx) · Exited (0) 2 days ago · 5kB")});
    EXPECT_EQ(state.unusedVolumes, QStringList{QStringLiteral("volume data · 300MB")});
    EXPECT_EQ(state.buildCache, QStringList{QStringLiteral("regular abcdefghijkl · 20MB · used 2 days ago · RUN make")});
    // The plain report is only read when the structured one fails, so it stays empty here.
    EXPECT_TRUE(state.verbose.isEmpty());
}

// When the structured report can't be parsed, the plain system df -v text is used, with its blank
// lines dropped.
TEST_F(DockerReader, PlainReportWhenTheStructuredOneIsBroken)
{
    summary();
    docker.answer(QStringLiteral("system df -v --format {{json .}}"), "{broken");
    docker.answer(QStringLiteral("system df -v"), "Images space usage:\n\nREPOSITORY TAG\n");
    const DevDockerState state = DevReaders::readDocker();
    EXPECT_EQ(state.status, DevToolStatus::ready());
    EXPECT_EQ(state.verbose, (QStringList{QStringLiteral("Images space usage:"), QStringLiteral("REPOSITORY TAG")}));
    EXPECT_TRUE(state.unusedVolumes.isEmpty());
}

TEST_F(DockerReader, FailedPlainReportIsNoPreview)
{
    summary();
    docker.answer(QStringLiteral("system df -v --format {{json .}}"), "", 1);
    docker.answer(QStringLiteral("system df -v"), "Error response from daemon\n", 1);
    EXPECT_EQ(DevReaders::readDocker().verbose, QStringList{QStringLiteral("Couldn't read docker system df.")});
}

// Output with no JSON rows makes the whole reader unavailable.
TEST_F(DockerReader, SummaryWithoutRowsOrFailing)
{
    summary("nothing\n");
    EXPECT_EQ(DevReaders::readDocker().status, DevToolStatus::unavailable(QStringLiteral("Couldn't read docker system df.")));
}

// A nonzero exit makes the reader unavailable, but the rows already parsed are kept.
TEST_F(DockerReader, FailedSummaryKeepsTheRowsFound)
{
    summary(kSummary, 1);
    const DevDockerState state = DevReaders::readDocker();
    EXPECT_EQ(state.status, DevToolStatus::unavailable(QStringLiteral("Couldn't read docker system df.")));
    EXPECT_EQ(state.rows.size(), 2);
}

TEST(DevReaders, DockerMissingOrNotRunning)
{
    ToolRoot root;
    EXPECT_EQ(DevReaders::readDocker().status, DevToolStatus::unavailable(QStringLiteral("Docker isn't installed.")));
    FakeTool docker(root.sysroot, QStringLiteral("/usr/bin/docker"));
    // info fails with any arguments, which the reader reports as installed but not running, still
    // giving the path it found.
    docker.answer(QStringLiteral("info *"), "Cannot connect to the Docker daemon\n", 1);
    const DevDockerState state = DevReaders::readDocker();
    EXPECT_EQ(state.status, DevToolStatus::unavailable(
                                QStringLiteral("Docker is installed but not running. Start Docker to see what it can free.")));
    EXPECT_EQ(state.path, docker.path());
}

// An info call that never answers is reported the same way as a daemon that isn't running.
TEST(DevReaders, DockerInfoTimesOutAfterSixSeconds)
{
    ToolRoot root;
    FakeTool docker(root.sysroot, QStringLiteral("/usr/local/bin/docker"));
    docker.run(QStringLiteral("info *"), QStringLiteral("sleep 30"));
    EXPECT_EQ(DevReaders::readDocker().status,
              DevToolStatus::unavailable(
                  QStringLiteral("Docker is installed but not running. Start Docker to see what it can free.")));
}

// Numbers become their decimal text, booleans 1 or 0, arrays compact JSON, and a missing key an
// empty string.
TEST(DevReaders, JsonMembersAsText)
{
    const QJsonObject object = QJsonDocument::fromJson(
        R"({"t": "x", "n": 12, "f": 1.5, "yes": true, "no": false, "null": null, "a": [1]})").object();
    const auto str = [&](const char* key) { return DevReaders::str(object, QString::fromLatin1(key)); };
    EXPECT_EQ(str("t"), QStringLiteral("x"));
    EXPECT_EQ(str("n"), QStringLiteral("12"));
    EXPECT_EQ(str("f"), QStringLiteral("1.5"));
    EXPECT_EQ(str("yes"), QStringLiteral("1"));
    EXPECT_EQ(str("no"), QStringLiteral("0"));
    EXPECT_EQ(str("missing"), QString());
    EXPECT_EQ(str("a"), QStringLiteral("[1]"));
}

// A time zone, either Z or an offset, is required; fractional seconds are optional, and date-only
// or empty text is rejected.
TEST(DevReaders, InternetDates)
{
    EXPECT_TRUE(DevReaders::internetDate(QStringLiteral("2024-03-01T10:00:00.5+01:00")));
    EXPECT_TRUE(DevReaders::internetDate(QStringLiteral("2024-03-01T10:00:00Z")));
    EXPECT_FALSE(DevReaders::internetDate(QStringLiteral("2024-03-01T10:00:00")));
    EXPECT_FALSE(DevReaders::internetDate(QStringLiteral("2024-03-01")));
    EXPECT_FALSE(DevReaders::internetDate(QString()));
}

} // namespace

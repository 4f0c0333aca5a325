/*
 * Tests the DevCommands builders, which turn the state gathered for a developer tool into a
 * DevCommand. A command carries a title, executable and command line, a timeout, a danger flag,
 * which view to refresh afterwards, a summary, preview lines and a message. docker() and brew()
 * build minimal states. A parameterised table checks each builder's fixed fields, while the other
 * tests check how summaries and previews are made from state contents.
 */
#include "devtools/DevCommands.h"

#include "ToolRoot.h"
#include "util/Text.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A ready state with two rows whose last field is reclaimable text: "2GB" feeds the build-cache
// summary and "10MB (5%)" the system-prune summary.
DevDockerState docker()
{
    DevDockerState state;
    state.status = DevToolStatus::ready();
    state.path = QStringLiteral("/usr/bin/docker");
    state.rows = {{QStringLiteral("Build Cache"), {}, {}, {}, QStringLiteral("2GB")},
                  {QStringLiteral("Containers"), {}, {}, {}, QStringLiteral("10MB (5%)")}};
    return state;
}

// Adds the given number of lines, "/c/0", "/c/1" and so on, and an optional total.
DevBrewState brew(qsizetype lines, std::optional<QString> total)
{
    DevBrewState state;
    state.path = QStringLiteral("/opt/homebrew/bin/brew");
    for (qsizetype i = 0; i < lines; ++i)
        state.lines << QStringLiteral("/c/%1").arg(i);
    state.total = std::move(total);
    return state;
}

struct Builder
{
    const char* name;
    std::function<DevCommand()> make;
    const char* title;
    // The title and command line are compared as UTF-8, since titles may hold characters such as
    // an em dash.
    const char* line; // the command line shown
    double timeout;
    bool danger;
    DevRefresh refresh;
};

class DevCommandTable : public ::testing::TestWithParam<Builder>
{
};

TEST_P(DevCommandTable, WhatEachCommandRuns)
{
    const DevCommand command = GetParam().make();
    EXPECT_EQ(command.title, QString::fromUtf8(GetParam().title));
    EXPECT_EQ(command.commandLine(), QString::fromUtf8(GetParam().line));
    EXPECT_EQ(command.timeout, GetParam().timeout);
    EXPECT_EQ(command.danger, GetParam().danger);
    EXPECT_EQ(command.refresh, GetParam().refresh);
    // Every command must carry a message.
    EXPECT_FALSE(command.message.isEmpty());
    // Each build makes a new id, so two commands from the same state differ.
    EXPECT_NE(command.id, GetParam().make().id);
}

// Only the volumes command is flagged as dangerous.
INSTANTIATE_TEST_SUITE_P(
    Builders, DevCommandTable,
    ::testing::Values(
        Builder{"simulators", [] { return DevCommands::deleteUnavailable({}); }, "Delete unavailable simulators",
                "xcrun simctl delete unavailable", 300, false, DevRefresh::simulators},
        Builder{"brew", [] { return DevCommands::brewCleanup(brew(1, std::nullopt)); }, "Clean up Homebrew",
                "brew cleanup -s --prune=all", 900, false, DevRefresh::brew},
        Builder{"buildCache", [] { return DevCommands::dockerBuildCache(docker()); }, "Remove Docker build cache",
                "docker builder prune -a -f", 600, false, DevRefresh::docker},
        Builder{"systemPrune", [] { return DevCommands::dockerSystemPrune(docker()); },
                "Remove dangling images & stopped containers", "docker system prune -f", 600, false, DevRefresh::docker},
        Builder{"volumes", [] { return DevCommands::dockerVolumes(docker()); }, "Remove unused volumes — data loss!",
                "docker volume prune -a -f", 600, true, DevRefresh::docker}),
    [](const ::testing::TestParamInfo<Builder>& row) { return std::string(row.param.name); });

TEST(DevCommands, SimulatorSummaryAndPreview)
{
    // ToolRoot supplies a sysroot, and the simulator command's executable is expected under it.
    ToolRoot root;
    DevSimulatorState state;
    // Sizes of 2,000,000 and 1,000,000 give a summary counting 2 simulators and formatting
    // 3,000,000 bytes.
    state.unavailable = {{QStringLiteral("iPhone 8"), QStringLiteral("iOS 15 0"), QStringLiteral("U1"), 2'000'000},
                         {QStringLiteral("Watch"), QStringLiteral("watchOS 8 0"), QStringLiteral("U2"), 1'000'000}};
    const DevCommand command = DevCommands::deleteUnavailable(state);
    EXPECT_EQ(command.summary, QStringLiteral("2 simulator(s) · ") + formatBytes(3'000'000));
    // A preview line is the name, an em dash, the runtime, two spaces, the id in parentheses, two
    // spaces and the formatted size.
    EXPECT_EQ(command.preview.first(), QStringLiteral("iPhone 8 — iOS 15 0  (U1)  ") + formatBytes(2'000'000));
    EXPECT_EQ(command.exe, root.sysroot.path(QStringLiteral("usr/bin/xcrun")));
}

TEST(DevCommands, BrewSummary)
{
    EXPECT_EQ(DevCommands::brewCleanup(brew(12, QStringLiteral("1.2GB"))).summary, QStringLiteral("12 item(s) · about 1.2GB"));
    const DevCommand bare = DevCommands::brewCleanup(brew(3, std::nullopt));
    // Without a total, the summary gives only the count, and the preview has one line per state
    // line.
    EXPECT_EQ(bare.summary, QStringLiteral("3 item(s)"));
    EXPECT_EQ(bare.preview.size(), 3);
    // The executable is the path stored in the state.
    EXPECT_EQ(bare.exe, QStringLiteral("/opt/homebrew/bin/brew"));
}

TEST(DevCommands, DockerSummariesAndPreviews)
{
    DevDockerState state = docker();
    // With no volume lines, the preview is a single notice and the reclaimable amount is
    // "unknown".
    EXPECT_EQ(DevCommands::dockerVolumes(state).preview, QStringList{QStringLiteral("No unused volumes found.")});
    EXPECT_EQ(DevCommands::dockerVolumes(state).summary, QStringLiteral("0 unused volume(s) · reclaimable: unknown"));
    EXPECT_EQ(DevCommands::dockerBuildCache(state).summary, QStringLiteral("Reclaimable: 2GB"));

    state.stoppedContainers = {QStringLiteral("container a")};
    state.danglingImages = {QStringLiteral("image b"), QStringLiteral("image c")};
    const DevCommand prune = DevCommands::dockerSystemPrune(state);
    // The summary counts containers and images and quotes the Containers row's reclaimable text.
    EXPECT_EQ(prune.summary, QStringLiteral("1 stopped container(s), 2 dangling image(s) · containers reclaimable: 10MB (5%)"));
    // The preview lists stopped containers first, then dangling images.
    EXPECT_EQ(prune.preview, (QStringList{QStringLiteral("container a"), QStringLiteral("image b"), QStringLiteral("image c")}));

    state.verbose = {QStringLiteral("VOLUME NAME")};
    // Once verbose lines exist, the volumes preview is a header line followed by them, and the
    // build-cache preview also grows to two lines.
    EXPECT_EQ(DevCommands::dockerVolumes(state).preview,
              (QStringList{QStringLiteral("(Detailed list from docker system df -v:)"), QStringLiteral("VOLUME NAME")}));
    EXPECT_EQ(DevCommands::dockerBuildCache(state).preview.size(), 2);
}

} // namespace

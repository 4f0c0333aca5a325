/*
 * Builds the DevCommand record for each tool clean-up from a snapshot of that tool's state. Each
 * record holds a title, an explanation, a one-line summary of counts and sizes, the preview list,
 * the program with its arguments, a time-out and the tool state to refresh afterwards. The Docker
 * commands share one helper for the common fields and one preview rule: the structured list first,
 * then docker's plain report, then a fixed sentence. runtimeDeleteCommand only builds text to
 * copy.
 */
#include "devtools/DevCommands.h"

#include "devtools/DevProc.h"
#include "util/Shell.h"
#include "util/Text.h"

#include <QRegularExpression>

namespace DevCommands {

namespace {

DevCommand dockerCommand(const DevDockerState& docker, const char* title, QStringList args)
{
    DevCommand command;
    command.title = QString::fromUtf8(title);
    command.exe = docker.path;
    command.args = std::move(args);
    // Every Docker clean-up gets the same time-out and refresh target; each caller fills in the
    // message, the summary and the preview.
    command.timeout = 600;
    command.refresh = DevRefresh::docker;
    return command;
}

QString count(qsizetype n)
{
    return QString::number(n);
}

} // namespace

DevCommand deleteUnavailable(const DevSimulatorState& simulators)
{
    DevCommand command;
    command.title = QStringLiteral("Delete unavailable simulators");
    command.message = QStringLiteral(
        "These simulators belong to runtimes that are no longer installed, so they can't be launched. Their data "
        "(apps and files inside the simulator) will be deleted for good.");
    // For 3 unavailable simulators the summary reads "3 simulator(s) · " followed by their total
    // size as formatBytes writes it.
    command.summary = count(simulators.unavailable.size()) + QStringLiteral(" simulator(s) · ") +
                      formatBytes(simulators.unavailableSize());
    for (const DevSimulatorState::Unavailable& simulator : simulators.unavailable)
        command.preview.append(simulator.name + QStringLiteral(" — ") + simulator.runtime + QStringLiteral("  (") +
                               simulator.udid + QStringLiteral(")  ") + formatBytes(simulator.size));
    command.exe = DevProc::xcrunPath();
    command.args = {QStringLiteral("simctl"), QStringLiteral("delete"), QStringLiteral("unavailable")};
    command.timeout = 300;
    command.refresh = DevRefresh::simulators;
    return command;
}

DevCommand brewCleanup(const DevBrewState& brew)
{
    DevCommand command;
    command.title = QStringLiteral("Clean up Homebrew");
    command.message = QStringLiteral(
        "Removes old versions of installed formulae and casks, and every downloaded file in Homebrew's cache (they "
        "download again if needed). Your installed, current packages are not touched. This is the exact list from "
        "brew cleanup -n:");
    command.summary = count(brew.lines.size()) + QStringLiteral(" item(s)");
    // The total is added only when brew reported one, and it is appended exactly as brew printed
    // it.
    if (brew.total)
        command.summary += QStringLiteral(" · about ") + *brew.total;
    // The preview is brew's own list unchanged, so the sheet shows the same items the message
    // promises.
    command.preview = brew.lines;
    command.exe = brew.path;
    command.args = {QStringLiteral("cleanup"), QStringLiteral("-s"), QStringLiteral("--prune=all")};
    command.timeout = 900;
    command.refresh = DevRefresh::brew;
    return command;
}

DevCommand dockerBuildCache(const DevDockerState& docker)
{
    DevCommand command = dockerCommand(docker, "Remove Docker build cache",
                                       {QStringLiteral("builder"), QStringLiteral("prune"), QStringLiteral("-a"),
                                        QStringLiteral("-f")});
    command.message = QStringLiteral(
        "Removes all build cache that no image or running build is using. Images, containers and volumes are not "
        "touched; the next docker build re-runs its steps from scratch.");
    // The lookup matches the first row whose type contains "Build Cache" in any case, and it gives
    // "unknown" when docker reported no such row.
    command.summary = QStringLiteral("Reclaimable: ") + docker.reclaimable(QStringLiteral("Build Cache"));
    command.preview =
        dockerPreview(docker, docker.buildCache, QStringLiteral("No unused build cache entries listed."));
    return command;
}

DevCommand dockerSystemPrune(const DevDockerState& docker)
{
    DevCommand command = dockerCommand(docker, "Remove dangling images & stopped containers",
                                       {QStringLiteral("system"), QStringLiteral("prune"), QStringLiteral("-f")});
    command.message = QStringLiteral(
        "Removes stopped containers (and anything stored inside them), untagged “dangling” images, unused networks "
        "and dangling build cache. Tagged images and all volumes are kept.");
    command.summary = count(docker.stoppedContainers.size()) + QStringLiteral(" stopped container(s), ") +
                      count(docker.danglingImages.size()) +
                      QStringLiteral(" dangling image(s) · containers reclaimable: ") +
                      docker.reclaimable(QStringLiteral("Containers"));
    // Stopped containers come before dangling images; the fallback applies only when both lists
    // are empty.
    command.preview = dockerPreview(docker, docker.stoppedContainers + docker.danglingImages,
                                    QStringLiteral("No stopped containers or dangling images found; only unused "
                                                   "networks and dangling cache would be pruned."));
    return command;
}

DevCommand dockerVolumes(const DevDockerState& docker)
{
    DevCommand command = dockerCommand(docker, "Remove unused volumes — data loss!",
                                       {QStringLiteral("volume"), QStringLiteral("prune"), QStringLiteral("-a"),
                                        QStringLiteral("-f")});
    command.message = QStringLiteral(
        "Volumes hold databases and other persistent container data. Every volume not attached to a container is "
        "deleted for good and cannot be recovered. Only continue if you're sure nothing below matters.");
    command.summary = count(docker.unusedVolumes.size()) + QStringLiteral(" unused volume(s) · reclaimable: ") +
                      docker.reclaimable(QStringLiteral("Volumes"));
    command.preview = dockerPreview(docker, docker.unusedVolumes, QStringLiteral("No unused volumes found."));
    // The danger flag turns the sheet's warning red and relabels its run button "Delete for good".
    command.danger = true;
    return command;
}

QString runtimeDeleteCommand(const QString& runtimeId)
{
    // The pattern is anchored, so the whole id must be made of the plain characters: "abc-1.2"
    // passes unchanged, while "a b" goes through Shell::quote. It is static, so it is compiled
    // once.
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._-]+")));
    const QString id = plain.match(runtimeId).hasMatch() ? runtimeId : Shell::quote(runtimeId);
    return QStringLiteral("xcrun simctl runtime delete ") + id;
}

QStringList dockerPreview(const DevDockerState& docker, const QStringList& lines, const QString& emptyText)
{
    // Structured lines win. Without them, docker's plain report is shown under a heading line.
    // Only when that report is empty too does the single emptyText line appear, so the preview is
    // never empty.
    if (!lines.isEmpty())
        return lines;
    if (!docker.verbose.isEmpty())
        return QStringList{QStringLiteral("(Detailed list from docker system df -v:)")} + docker.verbose;
    return {emptyText};
}

} // namespace DevCommands

#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <stop_token>

// Whether the artifact folders of a project hold files git tracks. Such a folder
// is not all rebuilt by the tool that made it, so it is never offered ticked.
namespace DevGitTracked {

// How git is run: where it is (none when it is not installed) and how long the
// question about one project may take.
struct Git
{
    std::optional<QString> program;
    std::chrono::milliseconds limit{5000};

    // The git the system has (looked for through the tests' system root).
    static Git installed();
};

enum class Tracked {
    none,    // git answered and tracks nothing in it
    some,    // git tracks at least one file in it
    unknown, // git is missing, failed, answered too late or was stopped
};

// Whether `project` lies in a git work tree: a ".git" folder or file in it or in a
// folder above it, up to and including `home`.
bool inWorkTree(const QString& project, const QString& home);

// What git tracks in each of `folders` (names of folders inside `project`): one run
// of `git -C project ls-files -z -- folders…`, ended as soon as every folder has
// shown one tracked file, bounded by the time limit and by 1 MiB of output.
QHash<QString, Tracked> ask(const Git& git, const QString& project, const QStringList& folders,
                            std::stop_token stop = {});

} // namespace DevGitTracked

#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The common launch wrappers (env, nohup, nice, ionice, setsid, stdbuf, timeout,
// chrt, taskset): each runs the command that follows its own options, operands and,
// for env, variable assignments. A startup item is judged by what it finally runs,
// not by the wrapper's own signature; and no one vouches for what env starts with a
// variable set that makes it load code from elsewhere.
namespace LaunchWrappers {

// Whether a program file name is one of the wrappers.
bool isWrapper(const QString& fileName);

// What a wrapper runs: the program first, then its arguments.
struct Command
{
    QStringList command;
    bool loadsCode = false;  // env sets a variable that makes the program load code
    bool unreadable = false; // env -S text that env refuses, or whose words depend on the login's variables
};

// The command a wrapper runs, given the wrapper's whole argument list (its own name
// first). `env -S TEXT …` runs env again on the words of TEXT (split as env splits
// them), so its command is that env. Nothing when the wrapper is given no command
// (`env` alone prints the environment) or `fileName` is no wrapper.
std::optional<Command> wrapped(const QString& fileName, const QStringList& args);

// The variables that make a program load code from where they point, or run code
// they hold: the dynamic loader's, the shells' start-up files, and each
// interpreter's own.
const QSet<QString>& codeLoadingVariables();

} // namespace LaunchWrappers

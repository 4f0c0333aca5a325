#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The common launch wrappers (env, nohup, nice, ionice, setsid, stdbuf, timeout,
// chrt, taskset): each runs the command that follows its own options, operands and,
// for env, variable assignments. A startup item is judged by what it finally runs,
// not by the wrapper's own signature.
namespace LaunchWrappers {

// Whether a program file name is one of the wrappers.
bool isWrapper(const QString& fileName);

// The command a wrapper runs, given the wrapper's whole argument list (its own name
// first): the program first, then its arguments. `env -S TEXT …` runs env again on
// the words of TEXT, so its command is that env. Nothing when the wrapper is given
// no command (`env` alone prints the environment) or `fileName` is no wrapper.
std::optional<QStringList> wrappedCommand(const QString& fileName, const QStringList& args);

} // namespace LaunchWrappers

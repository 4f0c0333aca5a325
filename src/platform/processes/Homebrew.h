#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

// Where the Homebrew tool is and the environment it runs in.
namespace Homebrew {

// The first of /opt/homebrew/bin/brew, /usr/local/bin/brew and Homebrew's Linux
// home /home/linuxbrew/.linuxbrew/bin/brew that is an executable file (through
// BRIMSTACK_SYSROOT); looked up on every call.
std::optional<QString> path();

// Ours, quiet and colourless, with Homebrew's folders first on PATH.
QProcessEnvironment environment();

} // namespace Homebrew

#pragma once

#include "privacy/PrivListFile.h"

#include <QList>

class Exclusions;

// The shell history files and folders that exist, unticked, in table order.
// Blocking; any thread.
namespace ShellHistoryScan {

QList<PrivListFile> scan(const Exclusions& exclusions);

} // namespace ShellHistoryScan

#pragma once

#include "privacy/PrivListFile.h"

#include <QList>
#include <QString>

class Exclusions;

// The shared recent-item lists: the lists the text's shared-file-list folder holds,
// and the desktop's recently-used.xbel. Blocking; any thread.
namespace RecentScan {

struct Result
{
    QList<PrivListFile> files; // by label, all ticked
    bool readable = true;      // false when the lists' folder exists but cannot be read
};

// "~/Library/Application Support/com.apple.sharedfilelist", as written.
QString folderText();

Result scan(const Exclusions& exclusions);

} // namespace RecentScan

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Finding a program the way a session starts it, independent of the working
// folder and of the caller's PATH.
namespace ProgramSearch {

// The fixed search path for bare program names:
// /usr/local/bin, /usr/bin, /bin, /usr/local/sbin, /usr/sbin, /sbin.
const QStringList& folders();

// Whether a file is at `path`, links followed (a dangling link is nothing); when
// BRIMSTACK_SYSROOT is set, an absolute path is looked for under it, and as it is
// only in the home folder or the temporary folder. A bare name is nowhere: it is
// never looked for in the working folder.
bool exists(const QString& path);

// The full path of the first executable file named `name` in `folders()`;
// nothing for a name holding "/" or for one found nowhere.
std::optional<QString> resolve(const QString& name);

// The file a program path finally names, as the system names it: its links (and the
// alternatives they lead through, /usr/bin/awk → /etc/alternatives/awk →
// /usr/bin/mawk) followed one at a time, an absolute target looked for as `exists`
// looks. `path` itself when it is no link; at most 40 links are followed.
QString finalFile(const QString& path);

} // namespace ProgramSearch

#pragma once

#include <QString>

// Code of ours built as a module of its own (a library with heavy dependencies that
// start-up should not pay for), loaded the first time it is needed. Only a file no one
// but this user or root could have placed or changed is loaded, through the descriptor
// that was checked, never by a name the dynamic loader would look up itself.
namespace TrustedModule {

// The module file `fileName`, loaded from beside the running program, else from the
// build folder it was built in (test and benchmark programs live in folders below
// it), and kept loaded for the life of the process. Any thread.
struct Loaded
{
    void* handle = nullptr;
    QString error; // why it could not be loaded, in one line; empty when it was
};
Loaded load(const QString& fileName);

// Opens the module file at `path` for loading, only when no one but this user or
// root could have put it there or changed it: a regular file, not reached through
// a link, owned by this user or root, neither it nor its folder writable by group or
// others. A descriptor to load it through, or -1.
int openTrusted(const QString& path);

} // namespace TrustedModule

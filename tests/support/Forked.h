#pragma once

#include <QString>

#include <functional>

// Checks run in a forked child, for what a test must not do in its own process
// (drop root rights, enter namespaces). A check returns 0 to 254, which becomes the
// child's exit status; what it changes in memory never reaches the test, its
// changes on disk do.

// The user and group a test run as root drops to: nobody.
inline constexpr unsigned kUnprivilegedId = 65534;

// Runs `check` in a forked child and gives back what it returns; -1 when the child
// did not exit normally.
int runForked(const std::function<int()>& check);

// runForked for a check of memory: how many megabytes the child's peak memory grew by
// while `check` ran (253 at most), or 254 when `check` returned false.
int peakGrowthForked(const std::function<bool()>& check);

// runForked without root rights: as root the child first drops to nobody (uid and
// gid 65534, no supplementary groups); any other user stays who it is, as it has no
// rights over files it may not read or write anyway. -1 also when it could not drop.
int runUnprivileged(const std::function<int()>& check);

// Gives the tree at `path` to the user runUnprivileged runs as (as root: owner and
// group 65534 on every entry, links themselves); a no-op for any other user.
void handToUnprivileged(const QString& path);

// What runInOwnMounts gives back when no mount namespace can be made here.
inline constexpr int kNoMountNamespace = 254;

// runForked in a mount namespace of its own, made private so that nothing the check
// mounts is seen outside the child. Needs root (or user namespaces).
int runInOwnMounts(const std::function<int()>& check);

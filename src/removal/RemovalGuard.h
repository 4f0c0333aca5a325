#pragma once

#include <QString>

#include <optional>

// The test every item passes before anything is removed. Protection and the
// exclusions compare path text, but a move or a deletion resolves linked parent
// folders: ~/.cache/usr, with ~/.cache a link to /, would reach /usr. So both the
// standardized path and the path through the real parent folder are checked, and
// the removal acts on the latter.
namespace RemovalGuard {

enum class Verdict {
    Allowed,    // neither form is protected or excluded; act on `path`
    Held,       // protected or excluded
    Unresolved, // the parent folder cannot be resolved: the item fails
};

struct Checked
{
    Verdict verdict = Verdict::Unresolved;
    QString path; // the real parent folder joined with the item's own name
};

Checked check(const QString& path);

// The folder with every link in its path resolved; nothing when it cannot be.
std::optional<QString> realFolder(const QString& folder);

// Held by protection or the exclusions, lexically or through its real parent.
// An item whose parent cannot be resolved is not held here (it fails later).
bool isHeld(const QString& path);

} // namespace RemovalGuard

#pragma once

#include <QString>

class Exclusions;

// The test every item passes before anything is removed. Protection and the
// exclusions hold a path when either its given form or its real form matches either
// form of a rule; but a move or a deletion resolves linked parent folders: ~/.cache/usr,
// with ~/.cache a link to /, would reach /usr. So both the standardized path and the
// path through the real parent folder are checked, and the removal acts on the latter
// (through RemovalTarget, which opens that folder without following links).
namespace RemovalGuard {

enum class Verdict {
    Allowed,    // neither form is held; act on `path`
    Held,       // protected, excluded, or holding the home folder or an excluded entry
    Unresolved, // the parent folder cannot be resolved: the item fails
};

struct Checked
{
    Verdict verdict = Verdict::Unresolved;
    QString path; // the real parent folder joined with the item's own name
};

Checked check(const QString& path, const Exclusions& exclusions);

// Held by protection or the exclusions, lexically or through its real parent.
// An item whose parent cannot be resolved is not held here (it fails later).
bool isHeld(const QString& path, const Exclusions& exclusions);

} // namespace RemovalGuard

#pragma once

#include "photos/PhotoItem.h"

// The test a ticked photo passes just before it is removed, so that removing a
// look-alike never takes the picture the user keeps instead: between the scan
// and the removal the keeper may have been deleted, replaced or edited.
// - The photo itself is still the regular file of the scanned size and
//   modification time.
// - Its group's keeper is still there as a regular file of the scanned size and
//   modification time.
namespace PhotoRecheck {

bool unchanged(const PhotoItem& photo);
bool stillSafe(const PhotoItem& photo, const PhotoItem& keeper);

} // namespace PhotoRecheck

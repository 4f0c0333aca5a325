#pragma once

#include "duplicates/DupGroup.h"
#include "duplicates/DupHasher.h"

// The test a ticked copy passes just before it is removed, so that the removal
// never takes the last copy of anything: between the scan and the removal a kept
// copy may have been deleted or edited, or the copy itself changed.
// - The copy still has its scanned size and modification time.
// - When the group keeps a copy, one kept copy is still a regular file of the
//   scanned size whose contents are the scanned ones (read again when its
//   modification time or inode changed), and the copy matches it byte for byte
//   now, so "byte for byte" in the review's reason is true.
// - A group whose copies are all ticked keeps none: the user chose that.
namespace DupRecheck {

bool stillSafe(const DupGroup& group, qsizetype index, const DupHasher& hasher = DupHasher());

} // namespace DupRecheck

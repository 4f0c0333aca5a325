#pragma once

// Counts the tasks this program hands to any QThreadPool as a function, the way
// Qt's raster engine splits a large fill over the global pool (and wakes its
// threads). The count only grows; compare it before and after.
namespace PoolStarts {

int count();

} // namespace PoolStarts

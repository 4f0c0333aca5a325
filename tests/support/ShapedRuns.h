#pragma once

// Counts the runs of text this program shapes: every layout of text in Qt,
// measuring included, shapes through HarfBuzz's hb_shape_full. The count only
// grows; compare it before and after.
namespace ShapedRuns {

int count();

} // namespace ShapedRuns

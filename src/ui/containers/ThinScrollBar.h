#pragma once

class QScrollBar;

// The scroll bars of lists on the dark window: a thin light handle on no track.
namespace ThinScrollBar {

void apply(QScrollBar* bar);

} // namespace ThinScrollBar

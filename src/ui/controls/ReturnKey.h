#pragma once

class QAbstractButton;
class QKeyEvent;

// Return and Enter as the keyboard's way of pressing what has the focus.
namespace ReturnKey {

// Return or Enter went down (not a repeat of a key held down).
bool isPress(const QKeyEvent* event);

// Makes Return and Enter press `button` the way Space does, inside a dialog
// too: a focused button is what the keyboard means, never the dialog's default.
void clicks(QAbstractButton* button);

} // namespace ReturnKey

#pragma once

#include <QList>

class QWidget;

// The order in which Tab meets widgets. A widget made after the rest of its
// screen (a row of a list that refreshes) comes last for Tab, wherever it
// shows; screens put such widgets back in their place with this.
namespace TabOrder {

// Tab meets `stops` one after the other, in that order. Widgets that take no
// focus are passed over.
void chain(const QList<QWidget*>& stops);

} // namespace TabOrder

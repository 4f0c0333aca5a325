#pragma once

#include "ui/containers/ScrollPane.h"

class QAbstractScrollArea;
class QWidget;

// Vertical scroll areas on the dark window: no frame, no horizontal bar, and
// the backdrop showing through.
namespace ScrollArea {

enum class Bar { hidden, thin };

// Sets up `area` in that look, with the thin bar or none. The bar reads what it
// scrolls: the area's name, or that of the nearest piece around it with one.
void setUp(QAbstractScrollArea* area, Bar bar);

// A scroll area over `content`, which takes the area's width. When the area gets
// shorter, the control inside it that has the focus stays in view.
ScrollPane* over(QWidget* content, Bar bar);

} // namespace ScrollArea

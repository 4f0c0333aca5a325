#pragma once

#include <QAccessible>
#include <QStringList>

class QAccessibleInterface;
class QWidget;

// How a screen reader reads the widgets that paint their own texts and controls:
// each such class says once, in its constructor, which interface reads it, and
// Qt's accessibility layer asks the kit's factory for it whenever an assistive
// technology looks at one of its widgets:
//
//     Pill::Pill(...)
//     {
//         AccessibleKit::describe<Pill>(&AccessibleText::make<Pill>);
//     }
//
// A subclass without a reading of its own is read as its base class. A widget
// that is a row of one of the kit's lists (LazyRowList, TileGrid, LazyColumn)
// is read as an item of that list, whatever its class.
//
// Nothing here costs anything while no assistive technology listens: no
// interface is made and no event is sent.
namespace AccessibleKit {

using Maker = QAccessibleInterface* (*)(QWidget* widget);

// Widgets whose most derived described class is `className` are read through
// `maker`.
void describe(const char* className, Maker maker);

template <class Widget>
void describe(Maker maker)
{
    static const bool described = (describe(Widget::staticMetaObject.className(), maker), true);
    Q_UNUSED(described);
}

// Whether an assistive technology may hear of `widget`'s changes: one listens
// and the widget is on screen (a hidden one is read afresh when it shows).
bool isHeard(const QWidget* widget);
// Tells the listener that `widget`'s name, description or value changed.
void nameChanged(QWidget* widget);
void descriptionChanged(QWidget* widget);
void valueChanged(QWidget* widget, double value);
// Tells the listener that the `changed` states of `widget` changed.
void stateChanged(QWidget* widget, QAccessible::State changed);
// Tells the listener that the keyboard is on `item` now.
void focusMoved(QAccessibleInterface* item);

// The text a text piece of the kit shows (a TextLabel, a Pill, a CountBadge);
// empty for any other widget and for one that is hidden.
QString shownText(const QWidget* widget);
// The texts shown inside `widget`, in the order they were laid out.
QStringList textsIn(const QWidget* widget);
// The texts shown beside `widget` by the other children of its parent: the title
// and details of the row, card or box it sits in.
QStringList textsBeside(const QWidget* widget);
// The text that labels `widget`: the first text beside it or, where it stands
// alone in a box of its own (a ring in its frame), beside that box.
QString labelOf(const QWidget* widget);

} // namespace AccessibleKit

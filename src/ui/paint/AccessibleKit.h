#pragma once

#include <QAccessible>
#include <QStringList>

#include <functional>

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
// While no assistive technology listens the functions below send no event, and
// so make no reading: Qt makes and keeps a widget's reading as soon as it is
// told of a change, before it asks whether anyone listens. setAccessibleName and
// setAccessibleDescription tell Qt at once, so a widget made by the hundred (a
// row, a tile) sets neither: it would cost a reading each that no one hears, and
// one made while the widget is being built, before it joins its list, is of the
// wrong class.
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

// The kit's lists say, as they are made, how to find the list a widget is a row
// of (`listOfRow`, nullptr when it is none's) and how a row is read (`rowMaker`).
using ListOfRow = QWidget* (*)(const QWidget* widget);
void describeRows(ListOfRow listOfRow, Maker rowMaker);

// Whether an assistive technology may hear of `widget`'s changes: one listens
// and the widget is on screen (a hidden one is read afresh when it shows).
bool isHeard(const QWidget* widget);
// Tells the listener that `widget`'s name, description or value changed (the
// value its reading gives, on the reading's scale).
void nameChanged(QWidget* widget);
void descriptionChanged(QWidget* widget);
void valueChanged(QWidget* widget);
// Tells the listener that the `changed` states of `widget` changed.
void stateChanged(QWidget* widget, QAccessible::State changed);
// Tells the listener that the keyboard is on `item` now.
void focusMoved(QAccessibleInterface* item);

// Runs a press asked for by an assistive technology from the event loop, once
// its call has returned: a press that opens a modal dialog answers the reader
// at once instead of when the dialog closes. Nothing runs if `widget` is gone.
void pressLater(QWidget* widget, std::function<void()> press);

// The text a text piece of the kit shows (a TextLabel, a Pill, a CountBadge);
// empty for any other widget and for one that is hidden.
QString shownText(const QWidget* widget);
// The texts shown inside `widget`, in the order they were laid out.
QStringList textsIn(const QWidget* widget);
// The texts shown beside `widget` by the other children of its parent, in the
// order they are laid out: the title and details of the row, card or box it
// sits in.
QStringList textsBeside(const QWidget* widget);
// The texts that label `widget`: those beside it or, where it stands alone in a
// box of its own (a ring in its frame), those beside that box.
QStringList labelTexts(const QWidget* widget);
// The first of them, which names `widget`.
QString labelOf(const QWidget* widget);

// The item a row or card shows, which the buttons in it act on. A button made
// once per item shows a short title ("Review" on each card, "Show in Folder" on
// each row) and reads it with its item: "Review Junk", "Show install.log in
// Folder". A row of the kit's lists gives its title without being asked; any
// other row or card gives its item here (a property: no reading is made).
//
// Where two items of one window share a name (three logs named install.log),
// each reads with its `place`, the folder as the screen writes it, after the
// name: "install.log (~/.local/state/appA)", and so do its controls: "Show
// install.log (~/.local/state/appA) in Folder". A row of the kit's lists gives
// its place as the second text it shows (the folder under its title).
void setItemName(QWidget* holder, const QString& name, const QString& place = {});
// The group the items of a card belong to (one browser's data, where another
// card holds the same kinds for another browser): a check box in it reads with
// it, "Firefox: Cookies".
void setGroupName(QWidget* holder, const QString& group);
// The item of the nearest row or card around `widget`, told apart from the
// window's other items of its name; empty outside any.
QString itemOf(const QWidget* widget);
// The item `holder` (a row or card) shows, told apart as above; empty for a
// widget that shows none.
QString itemShownBy(const QWidget* holder);
// The name of a control made once per item whose label is `label` (a check
// box): its item told apart where the label is the item's name, after its
// group's name where it lies in a group.
QString toldApart(const QWidget* control, const QString& label);
// `title` read with `item`, which follows its first word (its verb); the title
// alone when there is no item or the title names it already.
QString withItem(const QString& title, const QString& item);

} // namespace AccessibleKit

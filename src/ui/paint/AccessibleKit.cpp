#include "ui/paint/AccessibleKit.h"

#include "ui/paint/AccessibleApplication.h"
#include "ui/paint/CountBadge.h"
#include "ui/paint/Pill.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/TextLabel.h"

#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHash>
#include <QLayout>
#include <QWidget>

#include <optional>

namespace AccessibleKit {

namespace {

constexpr char itemProperty[] = "accessibleItem";
constexpr char placeProperty[] = "accessibleItemPlace";
constexpr char groupProperty[] = "accessibleGroup";

QHash<QString, Maker>& makers()
{
    static QHash<QString, Maker> table;
    return table;
}

struct Rows {
    ListOfRow listOfRow = nullptr;
    Maker maker = nullptr;
};

Rows& rows()
{
    static Rows described;
    return described;
}

// The list `widget` is a row of; nullptr when it is none's, as it is while no
// list has been made.
QWidget* listHolding(const QWidget* widget)
{
    return rows().listOfRow ? rows().listOfRow(widget) : nullptr;
}

// Asked by Qt for each class of `object`, from the most derived up, until one
// answer is not null.
QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (!object)
        return nullptr;
    const bool mostDerived = className == QLatin1String(object->metaObject()->className());
    if (object == qApp && mostDerived)
        return new AccessibleApplication;
    if (!object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (mostDerived && listHolding(widget))
        return rows().maker(widget);
    if (mostDerived && AccessibleApplication::isReadAsWindow(widget))
        return new QAccessibleWidget(widget, QAccessible::Window);
    const Maker maker = makers().value(className);
    return maker ? maker(widget) : nullptr;
}

void appendLaidOut(const QLayout* layout, QList<const QWidget*>& widgets)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (const QWidget* widget = item->widget())
            widgets.append(widget);
        else if (const QLayout* inner = item->layout())
            appendLaidOut(inner, widgets);
    }
}

// The child widgets of `parent` in the order its layout shows them, whatever
// order they were made in, then those it places by hand.
QList<const QWidget*> childrenInOrder(const QWidget* parent)
{
    QList<const QWidget*> children;
    if (const QLayout* layout = parent->layout())
        appendLaidOut(layout, children);
    for (const QObject* child : parent->children()) {
        const auto* widget = child->isWidgetType() ? static_cast<const QWidget*>(child) : nullptr;
        if (widget && !children.contains(widget))
            children.append(widget);
    }
    return children;
}

// The title of a row of one of the kit's lists, as its reading names it.
QString rowTitle(const QWidget* row)
{
    if (const QString own = row->accessibleName(); !own.isEmpty())
        return own;
    if (const QString shown = shownText(row).simplified(); !shown.isEmpty())
        return shown;
    return textsIn(row).value(0);
}

// The name of the item `holder` shows, as its row or card gives it; none for a
// widget that shows no item.
std::optional<QString> itemNameHeldBy(const QWidget* holder)
{
    if (const QVariant name = holder->property(itemProperty); name.isValid())
        return name.toString();
    if (listHolding(holder))
        return rowTitle(holder);
    return std::nullopt;
}

// Where the item `holder` shows lies: as its row or card gives it, or the text
// a row of the kit's lists shows after its title.
QString placeHeldBy(const QWidget* holder, const QString& name)
{
    if (const QVariant place = holder->property(placeProperty); place.isValid())
        return place.toString();
    if (!listHolding(holder))
        return {};
    const QStringList texts = textsIn(holder);
    return texts.value(texts.value(0) == name ? 1 : 0);
}

// The nearest widget around `widget` that shows an item.
const QWidget* holderAround(const QWidget* widget)
{
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (itemNameHeldBy(up))
            return up;
        if (up->isWindow())
            break;
    }
    return nullptr;
}

// Whether another item in the window of `holder`, on screen with it, has `name`.
bool nameIsShared(const QWidget* holder, const QString& name)
{
    const QWidget* window = holder->window();
    for (const QWidget* other : window->findChildren<QWidget*>()) {
        if (other != holder && other->isVisibleTo(window) && itemNameHeldBy(other) == name)
            return true;
    }
    return false;
}

// The item's `name`, followed by its place where another item shares the name.
// An item without a place is not looked for among the others.
QString namedApart(const QWidget* holder, const QString& name)
{
    if (name.isEmpty())
        return name;
    const QString place = placeHeldBy(holder, name);
    if (place.isEmpty() || !nameIsShared(holder, name))
        return name;
    return name + QStringLiteral(" (") + place + u')';
}

QString groupAround(const QWidget* widget)
{
    for (const QWidget* up = widget->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        if (const QVariant group = up->property(groupProperty); group.isValid())
            return group.toString();
    }
    return {};
}

} // namespace

void describe(const char* className, Maker maker)
{
    if (makers().isEmpty())
        QAccessible::installFactory(&factory);
    makers().insert(QLatin1String(className), maker);
}

void describeRows(ListOfRow listOfRow, Maker rowMaker)
{
    rows() = {listOfRow, rowMaker};
}

bool isHeard(const QWidget* widget)
{
    return QAccessible::isActive() && widget->isVisible();
}

void nameChanged(QWidget* widget)
{
    if (!isHeard(widget))
        return;
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void descriptionChanged(QWidget* widget)
{
    if (!isHeard(widget))
        return;
    QAccessibleEvent event(widget, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void valueChanged(QWidget* widget)
{
    if (!isHeard(widget))
        return;
    QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(widget);
    if (QAccessibleValueInterface* value = reading ? reading->valueInterface() : nullptr) {
        QAccessibleValueChangeEvent event(widget, value->currentValue());
        QAccessible::updateAccessibility(&event);
    }
}

void stateChanged(QWidget* widget, QAccessible::State changed)
{
    if (!isHeard(widget))
        return;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
    // A list row reads the state of what it holds (its check box) as its own.
    for (QWidget* row = widget->parentWidget(); row && !row->isWindow(); row = row->parentWidget()) {
        if (listHolding(row)) {
            QAccessibleStateChangeEvent rowEvent(row, changed);
            QAccessible::updateAccessibility(&rowEvent);
            return;
        }
    }
}

void focusMoved(QAccessibleInterface* item)
{
    if (!QAccessible::isActive() || !item)
        return;
    QAccessibleEvent event(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void pressLater(QWidget* widget, std::function<void()> press)
{
    QMetaObject::invokeMethod(widget, std::move(press), Qt::QueuedConnection);
}

QString shownText(const QWidget* widget)
{
    // A symbol is a picture, drawn as a glyph of the icon font.
    if (!widget || widget->isHidden() || qobject_cast<const SymbolImage*>(widget))
        return {};
    if (const auto* label = qobject_cast<const TextLabel*>(widget))
        return label->text();
    if (const auto* pill = qobject_cast<const Pill*>(widget))
        return pill->text();
    if (const auto* badge = qobject_cast<const CountBadge*>(widget))
        return QString::number(badge->count());
    return {};
}

QStringList textsIn(const QWidget* widget)
{
    QStringList texts;
    for (const QWidget* child : widget->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(widget))
            continue;
        if (const QString text = shownText(child).simplified(); !text.isEmpty())
            texts.append(text);
    }
    return texts;
}

QStringList textsBeside(const QWidget* widget)
{
    QStringList texts;
    const QWidget* parent = widget->parentWidget();
    if (!parent)
        return texts;
    for (const QWidget* child : childrenInOrder(parent)) {
        if (child == widget)
            continue;
        if (const QString text = shownText(child).simplified(); !text.isEmpty())
            texts.append(text);
    }
    return texts;
}

QStringList labelTexts(const QWidget* widget)
{
    QStringList texts = textsBeside(widget);
    if (texts.isEmpty() && widget->parentWidget())
        texts = textsBeside(widget->parentWidget());
    return texts;
}

QString labelOf(const QWidget* widget)
{
    return labelTexts(widget).value(0);
}

void setItemName(QWidget* holder, const QString& name, const QString& place)
{
    holder->setProperty(itemProperty, name);
    holder->setProperty(placeProperty, place);
}

void setGroupName(QWidget* holder, const QString& group)
{
    holder->setProperty(groupProperty, group);
}

QString itemOf(const QWidget* widget)
{
    const QWidget* holder = holderAround(widget);
    return holder ? itemShownBy(holder) : QString();
}

QString itemShownBy(const QWidget* holder)
{
    const std::optional<QString> name = itemNameHeldBy(holder);
    return name ? namedApart(holder, *name) : QString();
}

QString toldApart(const QWidget* control, const QString& label)
{
    QString name = label;
    if (const QWidget* holder = holderAround(control)) {
        if (itemNameHeldBy(holder) == label)
            name = namedApart(holder, label);
    }
    const QString group = groupAround(control);
    if (group.isEmpty() || name.isEmpty() || name.startsWith(group))
        return name;
    return group + QStringLiteral(": ") + name;
}

QString withItem(const QString& title, const QString& item)
{
    if (item.isEmpty() || title.isEmpty() || title.contains(item))
        return title;
    const qsizetype verbEnd = title.indexOf(u' ');
    if (verbEnd < 0)
        return title + u' ' + item;
    return title.left(verbEnd) + u' ' + item + title.mid(verbEnd);
}

} // namespace AccessibleKit

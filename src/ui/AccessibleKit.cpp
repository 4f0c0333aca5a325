/*
 * Lets kit widgets register, by class name, a function that builds their accessibility interface.
 * The first registration installs a factory with Qt and starts an activation observer. Qt then
 * calls the factory per class, most derived first: list rows are caught before the table is
 * consulted, and a null answer sends Qt on to the base class. The change notifiers send events
 * only while something listens and the widget is visible. The text helpers collect what the kit's
 * own text widgets show, for naming buttons and rows.
 */
#include "ui/AccessibleKit.h"

#include "ui/AccessibleList.h"
#include "ui/AccessibleRow.h"
#include "ui/CountBadge.h"
#include "ui/Pill.h"
#include "ui/SymbolImage.h"
#include "ui/TextLabel.h"

#include <QAccessibleInterface>
#include <QHash>
#include <QWidget>

namespace AccessibleKit {

namespace {

QHash<QString, Maker>& makers()
{
    // A function-local static, so the table exists on first use, whenever a constructor first
    // calls describe.
    static QHash<QString, Maker> table;
    return table;
}

// Whether an assistive technology listens: the platform's bridge says so when
// one starts, and so may a test that listens itself.
class Listening : public QAccessible::ActivationObserver
{
public:
    Listening() { QAccessible::installActivationObserver(this); }
    void accessibilityActiveChanged(bool active) override { m_active = active; }
    // True if either the observer saw activation or Qt reports it active now.
    bool isActive() const { return m_active || QAccessible::isActive(); }

private:
    bool m_active = false;
};

Listening& listening()
{
    // One observer for the process, created on the first describe or the first query.
    static Listening observer;
    return observer;
}

// Asked by Qt for each class of `object`, from the most derived up, until one
// answer is not null.
QAccessibleInterface* factory(const QString& className, QObject* object)
{
    // Non-widgets get null, which leaves them to Qt's other factories.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // The row test runs only when Qt asks about the object's own most derived class, which is its
    // first question. The row interface therefore wins before any registered maker.
    if (className == QLatin1String(object->metaObject()->className()) && AccessibleList::listOfRow(widget))
        return new AccessibleRow(widget);
    const Maker maker = makers().value(className);
    // No maker gives null, so Qt asks again with the base class name; this is how a subclass is
    // read as its base.
    return maker ? maker(widget) : nullptr;
}

} // namespace

void describe(const char* className, Maker maker)
{
    // An empty table means this is the first registration, so the factory and the observer are
    // installed once.
    if (makers().isEmpty()) {
        QAccessible::installFactory(&factory);
        listening();
    }
    // A second registration of the same name replaces the first; the template overload guards
    // against this per class.
    makers().insert(QLatin1String(className), maker);
}

bool isHeard(const QWidget* widget)
{
    return listening().isActive() && widget->isVisible();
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

void valueChanged(QWidget* widget, double value)
{
    if (!isHeard(widget))
        return;
    QAccessibleValueChangeEvent event(widget, value);
    QAccessible::updateAccessibility(&event);
}

void stateChanged(QWidget* widget, QAccessible::State changed)
{
    if (!isHeard(widget))
        return;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
    // A list row reads the state of what it holds (its check box) as its own.
    for (QWidget* row = widget->parentWidget(); row && !row->isWindow(); row = row->parentWidget()) {
        if (AccessibleList::listOfRow(row)) {
            QAccessibleStateChangeEvent rowEvent(row, changed);
            QAccessible::updateAccessibility(&rowEvent);
            return;
        }
    }
}

void focusMoved(QAccessibleInterface* item)
{
    // A null item is ignored, and unlike the other notifiers no visibility is checked.
    if (!listening().isActive() || !item)
        return;
    QAccessibleEvent event(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

QString shownText(const QWidget* widget)
{
    // A symbol is a picture, drawn as a glyph of the icon font.
    if (!widget || widget->isHidden() || qobject_cast<const SymbolImage*>(widget))
        return {};
    // isHidden is the widget's own flag, so one inside a hidden parent still yields its text.
    if (const auto* label = qobject_cast<const TextLabel*>(widget))
        return label->text();
    if (const auto* pill = qobject_cast<const Pill*>(widget))
        return pill->text();
    // A badge reads as its count, e.g. 3 gives "3".
    if (const auto* badge = qobject_cast<const CountBadge*>(widget))
        return QString::number(badge->count());
    return {};
}

QStringList textsIn(const QWidget* widget)
{
    QStringList texts;
    // findChildren searches all descendants, not just direct children. Visibility is judged
    // relative to widget, so texts count even before widget itself is shown.
    for (const QWidget* child : widget->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(widget))
            continue;
        // simplified collapses runs of whitespace, and texts that are only whitespace are dropped.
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
    // Only the direct children of the parent are checked, so a text nested inside a sibling
    // container is not found.
    for (const QObject* child : parent->children()) {
        if (child == widget || !child->isWidgetType())
            continue;
        if (const QString text = shownText(static_cast<const QWidget*>(child)).simplified(); !text.isEmpty())
            texts.append(text);
    }
    return texts;
}

QString labelOf(const QWidget* widget)
{
    QStringList texts = textsBeside(widget);
    // A widget alone in its own box has no siblings with text, so the search moves one level up,
    // beside that box.
    if (texts.isEmpty() && widget->parentWidget())
        texts = textsBeside(widget->parentWidget());
    // value(0) gives an empty string when no text was found.
    return texts.value(0);
}

} // namespace AccessibleKit

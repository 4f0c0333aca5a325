/*
 * Gives screen readers their view of the kit's button-like widgets. Each factory builds the same
 * interface class with three things: a function that reads the widget's visible title, whether an
 * item name is appended, and a role. The name is the widget's own accessible name if it has one,
 * else that title. The description collects help text, the remaining texts inside a click area, or
 * the texts beside the widget, minus anything already said. State adds flags by widget type, and a
 * press is deferred and checked again when it runs.
 */
#include "ui/controls/AccessibleButton.h"

#include "ui/controls/ActionCircle.h"
#include "ui/controls/Chip.h"
#include "ui/controls/ClickArea.h"
#include "ui/controls/FilterMenu.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/IconButton.h"
#include "ui/controls/PushButton.h"
#include "ui/controls/TextButton.h"
#include "ui/paint/AccessibleKit.h"

namespace {

// The cast does not check the type, so a name reader must only be handed the widget type it is
// written for.
template <class Button>
const Button* as(const QWidget* widget)
{
    return static_cast<const Button*>(widget);
}

// An icon-only button without help text is named by what its symbol does.
QString symbolName(const QString& symbol)
{
    // Both chevron.down and chevron.right read as Expand; any other symbol gives an empty name.
    if (symbol == QLatin1String("chevron.down") || symbol == QLatin1String("chevron.right"))
        return QStringLiteral("Expand");
    if (symbol == QLatin1String("chevron.up"))
        return QStringLiteral("Collapse");
    return {};
}

} // namespace

AccessibleButton::AccessibleButton(QWidget* widget, Name name, Item item, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
    , m_name(name)
    , m_item(item)
    , m_role(role)
{
}

QAccessibleInterface* AccessibleButton::glassButton(QWidget* widget)
{
    return new AccessibleButton(widget, [](const QWidget* w) {
        const QString title = as<GlassButton>(w)->title();
        // A button with no title falls back to its tooltip.
        return title.isEmpty() ? w->toolTip() : title;
    }, Item::read);
}

QAccessibleInterface* AccessibleButton::iconButton(QWidget* widget)
{
    return new AccessibleButton(widget, [](const QWidget* w) {
        const QString help = as<IconButton>(w)->help();
        // Help text wins; without it, the name comes from the symbol, which is empty for anything
        // but a chevron.
        return help.isEmpty() ? symbolName(as<IconButton>(w)->symbol()) : help;
    }, Item::read);
}

QAccessibleInterface* AccessibleButton::actionCircle(QWidget* widget)
{
    return new AccessibleButton(widget, [](const QWidget* w) {
        const auto* circle = as<ActionCircle>(w);
        // A subtitle, when there is one, follows the title after a comma: "Backup" and "2 days
        // ago" read as "Backup, 2 days ago".
        return circle->subtitle() ? circle->title() + QStringLiteral(", ") + *circle->subtitle() : circle->title();
    });
}

QAccessibleInterface* AccessibleButton::chip(QWidget* widget)
{
    // A chip reads as a radio button with no item appended; state() supplies its checked flag.
    return new AccessibleButton(widget, [](const QWidget* w) { return as<Chip>(w)->label(); }, Item::none,
                                QAccessible::RadioButton);
}

QAccessibleInterface* AccessibleButton::textButton(QWidget* widget)
{
    return new AccessibleButton(widget, [](const QWidget* w) { return as<TextButton>(w)->text(); }, Item::read);
}

QAccessibleInterface* AccessibleButton::filterMenu(QWidget* widget)
{
    return new AccessibleButton(widget, [](const QWidget* w) { return as<FilterMenu>(w)->label(); }, Item::none,
                                QAccessible::ButtonMenu);
}

QAccessibleInterface* AccessibleButton::pushButton(QWidget* widget)
{
    return new AccessibleButton(widget, [](const QWidget* w) { return as<PushButton>(w)->text(); }, Item::read);
}

QAccessibleInterface* AccessibleButton::clickArea(QWidget* widget)
{
    // A click area is named by the first text inside it, or by nothing if it holds none; text()
    // adds the rest to its description.
    return new AccessibleButton(widget, [](const QWidget* w) { return AccessibleKit::textsIn(w).value(0); });
}

// A clickable area the keyboard cannot reach leaves its reading to what it
// holds (the check box and title of a toggle).
QAccessible::Role AccessibleButton::role() const
{
    if (qobject_cast<const ClickArea*>(widget()) && !(widget()->focusPolicy() & Qt::TabFocus))
        return QAccessible::Client;
    return m_role;
}

QAccessible::State AccessibleButton::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // Only the first matching type adds flags, tried in this order.
    if (const auto* chip = qobject_cast<const Chip*>(widget())) {
        state.checkable = true;
        state.checked = chip->isSelected();
    } else if (const auto* push = qobject_cast<const PushButton*>(widget())) {
        state.defaultButton = push->isDefault();
        state.busy = push->isBusy();
    } else if (qobject_cast<const FilterMenu*>(widget())) {
        state.hasPopup = true;
    } else if (const auto* icon = qobject_cast<const IconButton*>(widget())) {
        // Any chevron makes the button expandable; only chevron.up counts as expanded, so down and
        // right both read as collapsed.
        if (const QString symbol = icon->symbol(); symbol.startsWith(QLatin1String("chevron."))) {
            state.expandable = true;
            state.expanded = symbol == QLatin1String("chevron.up");
            state.collapsed = !state.expanded;
        }
    }
    return state;
}

QString AccessibleButton::text(QAccessible::Text kind) const
{
    if (kind != QAccessible::Name && kind != QAccessible::Description)
        return QAccessibleWidget::text(kind);
    if (role() == QAccessible::Client)
        return {}; // what it holds is read
    const QString title = m_name(widget());
    if (kind == QAccessible::Name) {
        const QString own = widget()->accessibleName();
        if (!own.isEmpty())
            return own;
        // An own accessible name is returned untouched; otherwise Item::read appends the widget's
        // item through AccessibleKit::withItem.
        return m_item == Item::read ? AccessibleKit::withItem(title, AccessibleKit::itemOf(widget())) : title;
    }
    // The name is worked out first so that it can be removed from the description lines below.
    const QString name = text(QAccessible::Name);
    QStringList lines;
    // Qt's own description is kept only when it adds something beyond both the name and the title.
    if (const QString help = QAccessibleWidget::text(kind); help != name && help != title)
        lines.append(help);
    // In a click area, every text after the first one, which already named it, joins the
    // description.
    if (qobject_cast<const ClickArea*>(widget()))
        lines.append(AccessibleKit::textsIn(widget()).mid(1));
    // Empty strings are dropped so that a blank help text does not keep the fallback below from
    // running.
    lines.removeAll(QString());
    // Where nothing else describes it: what it acts on, or why it is disabled.
    if (lines.isEmpty())
        lines.append(AccessibleKit::textsBeside(widget()));
    // Nothing is said twice: the name and the item name are removed from the description, even
    // when only the texts beside supplied them.
    lines.removeAll(name);
    lines.removeAll(AccessibleKit::itemOf(widget()));
    return lines.join(QStringLiteral(", "));
}

QStringList AccessibleButton::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    // Press is offered first, and only while the widget is enabled and not read as a client area.
    if (widget()->isEnabled() && role() != QAccessible::Client)
        names.prepend(pressAction());
    return names;
}

void AccessibleButton::doAction(const QString& action)
{
    // Any other action, and a press on a disabled widget, goes to Qt's default handling.
    if (action != pressAction() || !widget()->isEnabled()) {
        QAccessibleWidget::doAction(action);
        return;
    }
    QWidget* pressed = widget();
    // The press runs later, so the widget may have been disabled in between; hence the second
    // check.
    AccessibleKit::pressLater(pressed, [pressed] {
        if (!pressed->isEnabled())
            return;
        if (auto* button = qobject_cast<QAbstractButton*>(pressed))
            button->click();
        else
            QMetaObject::invokeMethod(pressed, "clicked");
    });
}

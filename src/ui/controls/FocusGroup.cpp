/*
 * Keeps an ordered list of member widgets, of which only the current one has Tab focus, so the
 * whole group is a single Tab stop. An event filter on each member makes a member current when it
 * gains focus. The same filter turns the arrow keys of the group's orientation into moves to the
 * next visible, enabled member. Destroyed members leave the list, and m_current, being a QPointer,
 * clears itself.
 */
#include "ui/controls/FocusGroup.h"

#include <QKeyEvent>
#include <QWidget>

FocusGroup::FocusGroup(Qt::Orientation orientation, QObject* parent)
    : QObject(parent)
    , m_orientation(orientation)
{
}

void FocusGroup::add(QWidget* member)
{
    m_members.append(member);
    member->installEventFilter(this);
    // Removing the dead pointer keeps neighbour() from ever reaching a destroyed widget.
    connect(member, &QObject::destroyed, this, [this, member] { m_members.removeAll(member); });
    // The first member added becomes current; every later one starts without focus.
    if (!m_current)
        setCurrent(member);
    else
        member->setFocusPolicy(Qt::NoFocus);
}

void FocusGroup::setCurrent(QWidget* member)
{
    m_current = member;
    for (QWidget* each : std::as_const(m_members))
        each->setFocusPolicy(each == member ? Qt::TabFocus : Qt::NoFocus);
}

void FocusGroup::follow(QWidget* member)
{
    // Read before setCurrent(), which replaces m_current.
    const bool focusInGroup = m_current && m_current->hasFocus();
    setCurrent(member);
    if (focusInGroup)
        member->setFocus(Qt::OtherFocusReason);
}

QWidget* FocusGroup::neighbour(QWidget* from, int step) const
{
    // The walk starts one step past `from`, skips hidden or disabled members and does not wrap at
    // the ends. If `from` is not in the list, indexOf gives -1: a step of +1 starts at index 0,
    // while a step of -1 starts at -2 and finds nothing.
    for (qsizetype i = m_members.indexOf(from) + step; i >= 0 && i < m_members.size(); i += step) {
        QWidget* candidate = m_members[i];
        if (candidate->isVisible() && candidate->isEnabled())
            return candidate;
    }
    return nullptr;
}

bool FocusGroup::eventFilter(QObject* watched, QEvent* event)
{
    auto* member = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn) {
        setCurrent(member);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool vertical = m_orientation == Qt::Vertical;
        const int step = key == (vertical ? Qt::Key_Down : Qt::Key_Right)  ? 1
                         : key == (vertical ? Qt::Key_Up : Qt::Key_Left) ? -1
                                                                           : 0;
        if (step != 0) {
            if (QWidget* next = neighbour(member, step)) {
                setCurrent(next);
                next->setFocus(Qt::TabFocusReason);
            }
            // An arrow key is swallowed even at the end of the group, so it never reaches the
            // member or moves the focus elsewhere.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_FocusGroup.cpp"

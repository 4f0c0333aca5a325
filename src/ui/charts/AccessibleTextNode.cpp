#include "ui/charts/AccessibleTextNode.h"

AccessibleTextNode::AccessibleTextNode(QAccessibleInterface* owner, Text text)
    : m_owner(owner)
    , m_text(std::move(text))
{
}

bool AccessibleTextNode::isValid() const
{
    return m_owner->isValid();
}

QWindow* AccessibleTextNode::window() const
{
    return m_owner->window();
}

QString AccessibleTextNode::text(QAccessible::Text kind) const
{
    return kind == QAccessible::Name ? m_text() : QString();
}

// Within its owner: the node stands for a part of what the owner paints.
QRect AccessibleTextNode::rect() const
{
    return m_owner->rect();
}

QAccessible::State AccessibleTextNode::state() const
{
    QAccessible::State state;
    state.invisible = m_owner->state().invisible || m_text().isEmpty();
    return state;
}

#pragma once

#include <QAccessibleInterface>

#include <functional>

// A text a widget paints among other things (the scale of a chart, a badge on a
// picture), read as a static text of its own inside that widget's reading. It
// has no widget: the reading of its owner makes it and deletes it.
class AccessibleTextNode : public QAccessibleInterface
{
public:
    using Text = std::function<QString()>;

    // `owner` outlives the node.
    AccessibleTextNode(QAccessibleInterface* owner, Text text);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation) const override { return {}; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return m_owner; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override;

private:
    QAccessibleInterface* m_owner;
    Text m_text;
};

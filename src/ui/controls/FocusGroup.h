#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Makes a row or a column of kit pieces (the sidebar's modules, a chip picker's
// chips) one Tab stop: Tab lands on the current member, the arrow keys of the
// group's direction move between members, and the member the keyboard left
// last is where Tab lands next time.
class FocusGroup : public QObject
{
    Q_OBJECT

public:
    FocusGroup(Qt::Orientation orientation, QObject* parent);

    void add(QWidget* member);
    // The member Tab lands on.
    void setCurrent(QWidget* member);
    // Makes `member` (the one the user chose) the one Tab lands on; when the
    // focus is in the group, it moves there too.
    void follow(QWidget* member);
    QWidget* current() const { return m_current; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The next member from `from` in `step` (+1 or -1) that can take the focus.
    QWidget* neighbour(QWidget* from, int step) const;

    Qt::Orientation m_orientation;
    QList<QWidget*> m_members;
    QPointer<QWidget> m_current;
};

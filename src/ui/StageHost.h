#pragma once

#include <QPointer>
#include <QWidget>

// Shows one stage at a time: a module screen, or a step of one (introduction,
// scanning, results…). A new stage takes the old one's place at once; the old
// one leaves sight and is deleted later, since it may be the sender of the
// signal that brought the change.
class StageHost : public QWidget
{
    Q_OBJECT

public:
    explicit StageHost(QWidget* parent = nullptr);

    QWidget* stage() const { return m_stage; }
    // Takes ownership of `stage`.
    void setStage(QWidget* stage);

private:
    QPointer<QWidget> m_stage;
};

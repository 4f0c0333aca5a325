#pragma once

#include "ui/stage/Module.h"

#include <QWidget>

class ActionCircle;
class TextLabel;

// A module's finished screen: a check-mark tile in the module's tint, a title,
// a centred detail and a round button below.
class DoneView : public QWidget
{
    Q_OBJECT

public:
    DoneView(Module module, const QString& title, const QString& detail, const QString& buttonTitle,
             QWidget* parent = nullptr);

    ActionCircle* actionCircle() const { return m_action; }

signals:
    void actionClicked();

private:
    ActionCircle* m_action;
};

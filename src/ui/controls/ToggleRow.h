#pragma once

#include "ui/controls/ClickArea.h"

class CheckBox;
class TextLabel;

// A checkbox-style toggle: a check box and its title, both taking the click.
// It keeps no state of its own: a click emits toggled() with the value asked
// for, and the owner shows the value that holds with setOn().
class ToggleRow : public ClickArea
{
    Q_OBJECT

public:
    ToggleRow(const QString& title, bool on, QWidget* parent = nullptr);

    bool isOn() const;
    void setOn(bool on);
    CheckBox* checkBox() const { return m_box; }
    TextLabel* titleLabel() const { return m_title; }

signals:
    void toggled(bool wanted);

private:
    CheckBox* m_box;
    TextLabel* m_title;
};

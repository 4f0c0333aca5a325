#pragma once

#include <QAbstractButton>

// A square check box that is on, off or mixed. It keeps no state of its own:
// a press emits clicked() and the owner sets `on` and `mixed` anew.
class CheckBox : public QAbstractButton
{
    Q_OBJECT

public:
    explicit CheckBox(bool on = false, bool mixed = false, QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);
    bool isMixed() const { return m_mixed; }
    void setMixed(bool mixed);

    // The symbol shown: mixed wins over on.
    QString symbol() const;
    QColor symbolColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void checkChanged();

    bool m_on;
    bool m_mixed;
};

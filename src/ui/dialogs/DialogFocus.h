#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;

// The keyboard's place around a dialog or sheet, as the desktop keeps it:
// - a dialog that the keyboard opened shows the focus ring of whatever has the
//   focus in it at once (not only after the first Tab), so that it is plain
//   what Return and Space will act on;
// - when a dialog closes, the focus goes back to the control that had it when
//   the dialog was asked for, once that control can take it again (a button
//   disabled while its work runs), or, if that control is gone, to the first
//   control of what is left around it. A press of a key or the pointer in the
//   meantime leaves the focus where the user put it.
// Installed once on the application.
class DialogFocus : public QObject
{
    Q_OBJECT

public:
    explicit DialogFocus(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Opened
    {
        QPointer<QWidget> dialog;
        QPointer<QWidget> opener;
        // The opener's parents, nearest first: where focus goes if it is gone.
        QList<QPointer<QWidget>> around;
        bool byKeyboard = false;
    };

    void notePress(bool byKeyboard);
    void dialogShown(QWidget* dialog);
    void dialogHidden(QWidget* dialog);
    void returnFocus();

    bool m_keyboardLast = false;
    QPointer<QWidget> m_focusAtPress;
    QList<Opened> m_open;
    // The dialog closed; its opener waits to take the focus back.
    std::optional<Opened> m_returning;
};

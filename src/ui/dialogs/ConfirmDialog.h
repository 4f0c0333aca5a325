#pragma once

#include <QDialog>

#include <functional>

class PushButton;
class QScrollArea;
class TextLabel;

// A window-modal question before a destructive action: a bold title, a message,
// Cancel and the action's own red button. Cancel is the default, so a key
// pressed without looking never confirms. Opens without blocking; confirmed()
// follows a press of the action.
//
// The whole title and message show: the dialog widens (up to a limit) so that
// the title and each line of the message, such as one listed item, stay on a
// line of their own, and grows as tall as the message; past a height that fits
// the screen the message scrolls, and is then a Tab stop the arrow keys scroll.
class ConfirmDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int narrowest = 380;
    static constexpr int widest = 600;
    static constexpr int tallestMessage = 420;

    ConfirmDialog(const QString& title, const QString& message, const QString& actionTitle, QWidget* parent);

    // Opens a dialog over `parent` that deletes itself when closed; `onConfirm`
    // runs when the action is pressed.
    static ConfirmDialog* ask(QWidget* parent, const QString& title, const QString& message,
                              const QString& actionTitle, std::function<void()> onConfirm);

    PushButton* actionButton() const { return m_action; }
    PushButton* cancelButton() const { return m_cancel; }
    TextLabel* titleLabel() const { return m_title; }
    TextLabel* messageLabel() const { return m_message; }
    QScrollArea* messageArea() const { return m_scroll; }

signals:
    void confirmed();

private:
    void fitToMessage();

    TextLabel* m_title;
    TextLabel* m_message;
    QScrollArea* m_scroll;
    PushButton* m_action;
    PushButton* m_cancel;
};

#pragma once

#include <QDialog>

#include <functional>

class PushButton;

// A window-modal question before a destructive action: a bold title, a message,
// Cancel and the action's own red button. Cancel is the default, so a key
// pressed without looking never confirms. Opens without blocking; confirmed()
// follows a press of the action.
class ConfirmDialog : public QDialog
{
    Q_OBJECT

public:
    ConfirmDialog(const QString& title, const QString& message, const QString& actionTitle, QWidget* parent);

    // Opens a dialog over `parent` that deletes itself when closed; `onConfirm`
    // runs when the action is pressed.
    static ConfirmDialog* ask(QWidget* parent, const QString& title, const QString& message,
                              const QString& actionTitle, std::function<void()> onConfirm);

    PushButton* actionButton() const { return m_action; }
    PushButton* cancelButton() const { return m_cancel; }

signals:
    void confirmed();

private:
    PushButton* m_action;
    PushButton* m_cancel;
};

/*
 * Builds a window-modal confirmation with a title, a message, Cancel and a red action button. The
 * action emits confirmed() and then accepts; Cancel rejects. ask() opens one that deletes itself
 * on close and wires the caller's callback to confirmed.
 */
#include "ui/ConfirmDialog.h"

#include "platform/Symbols.h"
#include "ui/Boxes.h"
#include "ui/PushButton.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QColor dialogBackground(21, 23, 43);
constexpr int dialogWidth = 380;

} // namespace

ConfirmDialog::ConfirmDialog(const QString& title, const QString& message, const QString& actionTitle,
                             QWidget* parent)
    : QDialog(parent)
    , m_action(new PushButton(actionTitle, Theme::red()))
    , m_cancel(new PushButton(QStringLiteral("Cancel")))
{
    setWindowTitle(title);
    // Window-modal: only the parent's window is blocked, not the whole application.
    setWindowModality(Qt::WindowModal);
    setFixedWidth(dialogWidth);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, dialogBackground);
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);

    // Cancel is the default button, so Enter rejects unless the action has focus.
    m_cancel->setDefault(true);
    connect(m_cancel, &PushButton::clicked, this, &QDialog::reject);
    connect(m_action, &PushButton::clicked, this, [this] {
        // Emitted before accept, so the callback runs while the dialog still exists.
        emit confirmed();
        accept();
    });

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_action);

    QVBoxLayout* column = Boxes::column(this, 10, {20, 20, 20, 18});
    column->addWidget(TextLabel::wrapped(title, Symbols::textFont(14, QFont::Bold)));
    column->addWidget(TextLabel::wrapped(message, Symbols::textFont(12), Theme::softText()));
    column->addSpacing(6);
    column->addLayout(buttons);
}

ConfirmDialog* ConfirmDialog::ask(QWidget* parent, const QString& title, const QString& message,
                                  const QString& actionTitle, std::function<void()> onConfirm)
{
    auto* dialog = new ConfirmDialog(title, message, actionTitle, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // With the dialog as context, the connection goes away when the dialog is deleted.
    connect(dialog, &ConfirmDialog::confirmed, dialog, std::move(onConfirm));
    // open() returns at once; the callback runs later, only if the action is pressed.
    dialog->open();
    return dialog;
}

#include "moc_ConfirmDialog.cpp"

/*
 * A window-modal dialog with a wrapped bold title, a scrollable message, Cancel as the default
 * button and a red action button. The action emits confirmed() and then accepts. The constructor
 * sizes the dialog once with fitToMessage(). ask() builds one that deletes itself on close,
 * connects the callback and opens it without blocking.
 */
#include "ui/dialogs/ConfirmDialog.h"

#include "platform/desktop/Symbols.h"
#include "ui/containers/ScrollArea.h"
#include "ui/controls/PushButton.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/FocusRing.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QColor dialogBackground(21, 23, 43);
const QMargins dialogMargins(20, 20, 20, 18);
// Room beside a scrolling message for its bar.
constexpr int barRoom = 14;
constexpr qreal ringRadius = 6;

// Holds the message's scroll area and rings it while it has the focus.
class MessageFrame : public QWidget
{
public:
    explicit MessageFrame(QScrollArea* scroll)
        : m_scroll(scroll)
    {
        Boxes::column(this, 0)->addWidget(scroll);
        // Watching the scroll area's focus changes repaints the frame, so its ring follows the
        // scroll area's focus.
        scroll->installEventFilter(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        FocusRing::draw(painter, m_scroll, rect(), ringRadius);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            update();
        return QWidget::eventFilter(watched, event);
    }

private:
    QScrollArea* m_scroll;
};

QRect availableArea(const QWidget* parent)
{
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, a 1280x800 area is assumed.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

} // namespace

ConfirmDialog::ConfirmDialog(const QString& title, const QString& message, const QString& actionTitle,
                             QWidget* parent)
    : QDialog(parent)
    , m_title(TextLabel::wrapped(title, Symbols::textFont(14, QFont::Bold)))
    , m_message(TextLabel::wrapped(message, Symbols::textFont(12), Theme::softText()))
    , m_action(new PushButton(actionTitle, Theme::red()))
    , m_cancel(new PushButton(QStringLiteral("Cancel")))
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, dialogBackground);
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);

    // Cancel is the default, so Return in the dialog cancels unless a focused button takes it
    // through ReturnKey.
    m_cancel->setDefault(true);
    connect(m_cancel, &PushButton::clicked, this, &QDialog::reject);
    connect(m_action, &PushButton::clicked, this, [this] {
        emit confirmed();
        accept();
    });

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_action);

    auto* text = new QWidget;
    Boxes::column(text, 0)->addWidget(m_message);
    m_scroll = ScrollArea::over(text, ScrollArea::Bar::thin);

    QVBoxLayout* column = Boxes::column(this, 10, dialogMargins);
    column->addWidget(m_title);
    column->addWidget(new MessageFrame(m_scroll));
    column->addSpacing(6);
    column->addLayout(buttons);
    fitToMessage();
}

// As wide as the longest line of the title or message that can fit (a paragraph
// too long for any width wraps all the same), within limits, and as tall as the
// whole message at that width, unless that is taller than fits the screen.
void ConfirmDialog::fitToMessage()
{
    const QRect screen = availableArea(parentWidget());
    const int sides = dialogMargins.left() + dialogMargins.right();
    // The widest the dialog may be here is the screen width less 80, kept between narrowest and
    // widest.
    const int widestHere = std::clamp(screen.width() - 80, narrowest, widest);
    qreal longest = 0;
    for (const TextLabel* text : {m_title, m_message}) {
        for (const qreal lineWidth : text->lineWidths()) {
            // Lines too long to fit are skipped because they wrap anyway. Example: lines of 300
            // and 900 with room for 500 give longest = 300.
            if (lineWidth <= widestHere - sides)
                longest = std::max(longest, lineWidth);
        }
    }
    const int width = std::clamp(int(std::ceil(longest)) + sides, narrowest, widestHere);
    // Example: on a screen 800 high the message may take up to 400, within 120 and tallestMessage.
    const int tallest = std::clamp(screen.height() / 2, 120, tallestMessage);

    int textWidth = width - sides;
    int height = m_message->heightForWidth(textWidth);
    const bool scrolls = height > tallest;
    // A message that is too tall scrolls. The text is narrowed by barRoom and padded on the right
    // for the bar, and the scroll area takes Tab focus so the keyboard can scroll it.
    if (scrolls) {
        textWidth -= barRoom;
        m_scroll->widget()->setContentsMargins(0, 0, barRoom, 0);
        FocusRing::takeTabFocus(m_scroll);
        height = tallest;
    }
    m_scroll->setFixedHeight(height);
    setFixedWidth(width);
    // Activating the layout first makes totalHeightForWidth see the new fixed sizes.
    layout()->activate();
    setFixedHeight(layout()->totalHeightForWidth(width));
}

ConfirmDialog* ConfirmDialog::ask(QWidget* parent, const QString& title, const QString& message,
                                  const QString& actionTitle, std::function<void()> onConfirm)
{
    auto* dialog = new ConfirmDialog(title, message, actionTitle, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is the receiver, so the callback is disconnected once it is deleted.
    connect(dialog, &ConfirmDialog::confirmed, dialog, std::move(onConfirm));
    // open() returns at once, leaving the dialog modal to its window.
    dialog->open();
    return dialog;
}

#include "moc_ConfirmDialog.cpp"

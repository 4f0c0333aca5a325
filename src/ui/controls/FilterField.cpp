/*
 * Makes a search field: a frameless line edit on a rounded translucent plate, with a magnifying
 * glass painted in the left margin and an optional clear button on the right. The widget forwards
 * the edit's text changes and hands its focus to the edit. An event filter on the edit repaints
 * the focus ring when focus changes and turns Return or Enter into submitted().
 */
#include "ui/controls/FilterField.h"

#include "platform/desktop/Symbols.h"
#include "ui/paint/FocusRing.h"
#include "ui/paint/Glyph.h"
#include "ui/paint/Shapes.h"
#include "ui/paint/Theme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace {
constexpr qreal fieldInset = 6;
constexpr qreal fieldSpacing = 6;
constexpr qreal fieldSymbolSize = 12;
constexpr qreal fieldCornerRadius = 7;

// The field's clear button: the symbol alone, no frame.
class ClearButton : public QAbstractButton
{
public:
    ClearButton()
    {
        setCursor(Qt::ArrowCursor);
        // The clear button never takes focus, so Tab passes straight over it.
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(int(fieldSymbolSize + 2), int(fieldSymbolSize + 2));
        setToolTip(QStringLiteral("Clear"));
        setAccessibleName(toolTip());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Glyph::draw(p, rect(), QStringLiteral("xmark.circle.fill"), fieldSymbolSize, Theme::faintText());
    }
};
} // namespace

FilterField::FilterField(const QString& placeholder, int fieldWidth, QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit)
{
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAccessibleName(placeholder);
    m_edit->setFrame(false);
    m_edit->setFont(Symbols::textFont(13));
    m_edit->setFixedWidth(fieldWidth);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = m_edit->palette();
    // A transparent base lets the painted plate show through the edit.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, Theme::faintText());
    palette.setColor(QPalette::Highlight, Theme::white(0.25));
    m_edit->setPalette(palette);
    connect(m_edit, &QLineEdit::textChanged, this, &FilterField::textChanged);
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);

    auto* row = new QHBoxLayout(this);
    // The left margin holds the glass: 6 + 12 + 6 = 24 pixels before the edit.
    const int glyphSpace = int(fieldInset + fieldSymbolSize + fieldSpacing);
    row->setContentsMargins(glyphSpace, int(fieldInset), int(fieldInset), int(fieldInset));
    row->addWidget(m_edit);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FilterField::setClearable(bool clearable)
{
    // Asking for the state it already has does nothing, so there is never a second button or a
    // duplicate connection.
    if (clearable == (m_clear != nullptr))
        return;
    if (!clearable) {
        // Deleting the button takes it out of the layout and ends its connections.
        delete m_clear;
        m_clear = nullptr;
        return;
    }
    m_clear = new ClearButton;
    layout()->addWidget(m_clear);
    connect(m_clear, &QAbstractButton::clicked, m_edit, &QLineEdit::clear);
    // The button is this connection's context, so the connection ends when the button is deleted.
    connect(m_edit, &QLineEdit::textChanged, m_clear, [this] { showClearButton(); });
    showClearButton();
}

void FilterField::showClearButton()
{
    // Hidden, it keeps its room, so the field does not change width as one types.
    QSizePolicy keepRoom = m_clear->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_clear->setSizePolicy(keepRoom);
    m_clear->setVisible(!m_edit->text().isEmpty());
}

QString FilterField::text() const
{
    return m_edit->text();
}

void FilterField::setText(const QString& text)
{
    m_edit->setText(text);
}

void FilterField::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(Shapes::roundedRect(rect(), fieldCornerRadius), Theme::white(0.08));
    Glyph::draw(p, QRectF(fieldInset, 0, fieldSymbolSize, height()), QStringLiteral("magnifyingglass"), fieldSymbolSize,
                Theme::faintText());
    // Where typing goes, however the field got the focus.
    if (hasFocus())
        FocusRing::paint(p, this, rect(), fieldCornerRadius);
}

bool FilterField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    // The field paints the ring but the edit holds the focus, so the field must repaint when the
    // edit gains or loses it.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (!key->isAutoRepeat())
                emit submitted();
            // Return and Enter are eaten, held or not, so the edit never gets them; a held key
            // submits only once.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_FilterField.cpp"

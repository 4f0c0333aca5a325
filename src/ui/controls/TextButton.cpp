/*
 * Draws a button that is only its text, in its colour, or in white while hovered or pressed. The
 * insets around the text leave room for the focus ring. The size hint is the text's advance and
 * height plus those insets.
 */
#include "ui/controls/TextButton.h"

#include "ui/controls/AccessibleButton.h"
#include "ui/controls/ReturnKey.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/FocusRing.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
// Room around the title for the focus ring.
constexpr qreal textHorizontalInset = 5;
constexpr qreal textVerticalInset = 2;
constexpr qreal textRingRadius = 5;
} // namespace

TextButton::TextButton(const QString& title, const QFont& font, const QColor& color, QWidget* parent)
    : QAbstractButton(parent)
    , m_color(color)
{
    AccessibleKit::describe<TextButton>(&AccessibleButton::textButton);
    setText(title);
    setFont(font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    FocusRing::takeTabFocus(this);
    ReturnKey::clicks(this);
}

QSize TextButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Example: text 60 wide and 15 high gives 70 by 19.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()) + 2 * textHorizontalInset)),
                 int(std::ceil(metrics.height() + 2 * textVerticalInset)));
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(m_hovered || isDown() ? QColor(Qt::white) : m_color);
    // The text is centred in the whole rect, so the insets are pure margin.
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    FocusRing::draw(p, this, rect(), textRingRadius);
}

void TextButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TextButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

#include "moc_TextButton.cpp"

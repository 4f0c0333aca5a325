/*
 * Draws a QPushButton as a rounded rectangle in its own fill colour, with a brighter, thicker rim
 * when it is the enabled default button. While busy it shows a spinner in place of the title. The
 * spinner's angle comes from an endlessly looping animation that runs only while busy. The size is
 * the label width plus the insets, and the label width never drops below a settable minimum.
 */
#include "ui/controls/PushButton.h"

#include "platform/desktop/Symbols.h"
#include "ui/charts/Spinner.h"
#include "ui/controls/AccessibleButton.h"
#include "ui/controls/ReturnKey.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/FocusRing.h"
#include "ui/paint/Shapes.h"
#include "ui/paint/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {
constexpr qreal pushHorizontalInset = 14;
constexpr qreal buttonHeight = 26;
constexpr qreal spinnerSide = 14;
constexpr qreal defaultRimWidth = 1.5;
} // namespace

QColor PushButton::plainFill()
{
    return Theme::white(0.16);
}

PushButton::PushButton(const QString& title, const QColor& fill, QWidget* parent)
    : QPushButton(title, parent)
    , m_fill(fill)
    , m_spinAnimation(new QVariantAnimation(this))
{
    AccessibleKit::describe<PushButton>(&AccessibleButton::pushButton);
    setFont(Symbols::textFont(13, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    FocusRing::takeTabFocus(this);
    // Outside a dialog too (the tray's panel), as Space does.
    ReturnKey::clicks(this);
    // The animation goes from 0 to 360 degrees every 900 ms, and a loop count of -1 repeats it
    // until it is stopped.
    m_spinAnimation->setStartValue(0.0);
    m_spinAnimation->setEndValue(360.0);
    m_spinAnimation->setDuration(900);
    m_spinAnimation->setLoopCount(-1);
    connect(m_spinAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_spin = value.toReal();
        update();
    });
}

void PushButton::setFill(const QColor& fill)
{
    m_fill = fill;
    update();
}

void PushButton::setBusy(bool busy)
{
    // Only a real change starts or stops the spinner and notifies accessibility.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        m_spinAnimation->start();
    else
        m_spinAnimation->stop();
    update();
    // Only `busy` is set, which marks the flag that changed, not its new value.
    QAccessible::State changed;
    changed.busy = true;
    AccessibleKit::stateChanged(this, changed);
}

void PushButton::setMinimumLabelWidth(int width)
{
    m_minimumLabelWidth = width;
    updateGeometry();
}

QSize PushButton::sizeHint() const
{
    // Example: a title 40 wide with a minimum of 60 gives 60 + 28 = 88 by 26.
    const qreal label = std::max<qreal>(m_minimumLabelWidth, QFontMetricsF(font()).horizontalAdvance(text()));
    return QSize(int(std::ceil(label + 2 * pushHorizontalInset)), int(buttonHeight));
}

void PushButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const bool enabled = isEnabled();
    // The button Return presses in its dialog wears a bright rim.
    const bool marked = enabled && isDefault();
    const qreal rimWidth = marked ? defaultRimWidth : 1;
    // The frame is inset by half the rim so the stroke stays inside the widget: a 1.5 rim gives a
    // 0.75 inset.
    const QRectF frame = QRectF(rect()).adjusted(rimWidth / 2, rimWidth / 2, -rimWidth / 2, -rimWidth / 2);
    QColor fill = m_fill;
    // The disabled look replaces the fill entirely. A pressed button is drawn darker(125), about
    // the fill's brightness divided by 1.25.
    if (!enabled)
        fill = Theme::white(0.10);
    else if (isDown())
        fill = fill.darker(125);
    p.fillPath(Shapes::roundedRect(frame, cornerRadius), fill);
    p.strokePath(Shapes::roundedRect(frame, cornerRadius), QPen(Theme::white(marked ? 0.7 : 0.12), rimWidth));

    // The label area between the insets holds either the title or the spinner.
    const QRectF label = QRectF(rect()).adjusted(pushHorizontalInset, 0, -pushHorizontalInset, 0);
    if (m_busy) {
        paintSpinner(p, label);
    } else {
        p.setPen(enabled ? Theme::white() : Theme::white(0.35));
        p.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
    FocusRing::draw(p, this, rect(), cornerRadius);
}

void PushButton::paintSpinner(QPainter& painter, const QRectF& area)
{
    Spinner::paint(painter, area, spinnerSide, m_spin);
}

#include "moc_PushButton.cpp"

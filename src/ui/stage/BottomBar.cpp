/*
 * Builds the action strip as a horizontal layout that holds the leading views at the left, behind
 * a stretch. The action circle is a child of the bar but is not in that layout, so resizeEvent
 * centres it by hand each time. The height is kept to at least the circle plus an inset above and
 * below, and the vertical policy is fixed. paintEvent lays a faint white veil, a darkening layer
 * and a hairline over the whole band.
 */
#include "ui/stage/BottomBar.h"

#include "ui/controls/ActionCircle.h"
#include "ui/paint/Theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr int circleSize = 84;
constexpr int barVerticalInset = 12;
} // namespace

BottomBar::BottomBar(Module module, const QString& title, const std::optional<QString>& subtitle, bool disabled,
                     QWidget* parent)
    : QWidget(parent)
    , m_action(new ActionCircle(title, subtitle, module.tint(), disabled, circleSize, this))
    , m_leading(new QHBoxLayout)
{
    m_leading->setContentsMargins(0, 0, 0, 0);
    auto* strip = new QHBoxLayout(this);
    strip->setContentsMargins(28, barVerticalInset, 28, barVerticalInset);
    strip->addLayout(m_leading);
    strip->addStretch(1);
    // 84 + 2 × 12 = 108 pixels. The circle sits outside the layout and adds nothing to its size
    // hint, so only this minimum keeps the band tall enough for it.
    setMinimumHeight(circleSize + 2 * barVerticalInset);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_action, &ActionCircle::clicked, this, &BottomBar::actionClicked);
}

void BottomBar::addLeading(QWidget* view)
{
    m_leading->addWidget(view, 0, Qt::AlignVCenter);
}

void BottomBar::setTitle(const QString& title) { m_action->setTitle(title); }
void BottomBar::setSubtitle(const std::optional<QString>& subtitle) { m_action->setSubtitle(subtitle); }
bool BottomBar::isActionDisabled() const { return !m_action->isEnabled(); }
void BottomBar::setActionDisabled(bool disabled) { m_action->setDisabled(disabled); }

void BottomBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // This runs after the base handler, on every resize. For example, a bar 600 wide and 108 high
    // with a circle 84 wide and 84 high puts the circle at (258, 12).
    m_action->move((width() - m_action->width()) / 2, (height() - m_action->height()) / 2);
}

void BottomBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The platform's frosted material has no blur here: a faint veil stands in
    // for it under the darkening layer.
    p.fillRect(rect(), Theme::white(0.04));
    p.fillRect(rect(), Theme::black(0.25));
    // The one-pixel hairline on the top row is drawn last, so it sits over both fills.
    p.fillRect(QRectF(0, 0, width(), 1), Theme::white(0.08));
}

#include "moc_BottomBar.cpp"

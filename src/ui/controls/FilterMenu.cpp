/*
 * Draws a borderless button made of an optional symbol, a label and a down chevron, and sizes it
 * from font metrics. A click opens a menu built from the choices. The click comes from the mouse,
 * or from Return and Enter through ReturnKey. In that menu the choice whose value equals m_current
 * is checked and made active. Picking a choice emits chosen() with its value. The label and
 * m_current are set apart through setLabel() and setCurrent(), so the owner keeps them in step.
 */
#include "ui/controls/FilterMenu.h"

#include "platform/desktop/Symbols.h"
#include "ui/containers/PopupSurface.h"
#include "ui/controls/AccessibleButton.h"
#include "ui/controls/ReturnKey.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/FocusRing.h"
#include "ui/paint/Glyph.h"
#include "ui/paint/Theme.h"

#include <QAction>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <cmath>
#include <memory>

namespace {
constexpr qreal menuSymbolSize = 12;
constexpr qreal symbolWidth = menuSymbolSize * Glyph::opticalScale;
constexpr qreal menuGap = 5;
constexpr qreal chevronWidth = 10;
// Room at both ends for the focus ring.
constexpr qreal menuSideInset = 6;
constexpr qreal menuRingRadius = 6;
} // namespace

FilterMenu::FilterMenu(const QString& symbol, const QList<Choice>& choices, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_choices(choices)
{
    AccessibleKit::describe<FilterMenu>(&AccessibleButton::filterMenu);
    setFont(Symbols::textFont(12));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    FocusRing::takeTabFocus(this);
    ReturnKey::clicks(this);
    connect(this, &QAbstractButton::clicked, this, &FilterMenu::openMenu);
}

void FilterMenu::setLabel(const QString& label)
{
    m_label = label;
    updateGeometry();
    update();
    AccessibleKit::nameChanged(this);
}

qreal FilterMenu::textLeft() const
{
    // The label's offset from the left inset. It is zero without a symbol, so the label then
    // starts right at the inset.
    return m_symbol.isEmpty() ? 0 : symbolWidth + menuGap;
}

QSize FilterMenu::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Example without a symbol and a label 40 wide: 6 + 0 + 40 + 5 + 10 + 6 = 67.
    const qreal width = menuSideInset + textLeft() + metrics.horizontalAdvance(m_label) + menuGap + chevronWidth + menuSideInset;
    // Rounding up means a fractional text advance never leaves the label a pixel short.
    return QSize(int(std::ceil(width)), int(std::ceil(std::max(metrics.height(), symbolWidth) + 6)));
}

void FilterMenu::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The hover colour is used for the symbol, the label and the chevron alike.
    const QColor color = underMouse() ? Theme::white() : Theme::softText();
    if (!m_symbol.isEmpty())
        Glyph::draw(p, QRectF(menuSideInset, 0, symbolWidth, height()), m_symbol, menuSymbolSize, color);
    const QFontMetricsF metrics(font());
    p.setPen(color);
    // The text box is one pixel wider than the measured advance, which gives the last glyph some
    // slack.
    p.drawText(QRectF(menuSideInset + textLeft(), 0, metrics.horizontalAdvance(m_label) + 1, height()), Qt::AlignVCenter,
               m_label);
    // The chevron is pinned to the right inset, measured from the widget's actual width.
    Glyph::draw(p, QRectF(width() - menuSideInset - chevronWidth, 0, chevronWidth, height()),
                QStringLiteral("chevron.down"), 8, color);
    // The side insets leave room for this ring along the full rect.
    FocusRing::draw(p, this, rect(), menuRingRadius);
}

QMenu* FilterMenu::makeMenu()
{
    QMenu* menu = PopupSurface::menu(this);
    for (const Choice& choice : m_choices) {
        const QVariant value = choice.second;
        // The value is captured by copy, so each action emits its own value. Picking an action
        // does not change m_current; the owner has to call setCurrent().
        QAction* action = menu->addAction(choice.first, this, [this, value] { emit chosen(value); });
        action->setCheckable(true);
        // With an invalid m_current nothing is checked. If several choices share a value, each is
        // checked and the last one becomes the active action.
        if (m_current.isValid() && value == m_current) {
            action->setChecked(true);
            menu->setActiveAction(action);
        }
    }
    return menu;
}

void FilterMenu::openMenu()
{
    // Each press builds a fresh menu from the current choices and m_current. The unique_ptr
    // deletes it once exec() returns, after any chosen() has been emitted.
    const std::unique_ptr<QMenu> menu(makeMenu());
    // The menu pops up at the button's bottom-left corner, with the active action placed at that
    // point when there is one.
    menu->exec(mapToGlobal(QPoint(0, height())), menu->activeAction());
}

#include "moc_FilterMenu.cpp"

#include "app/SidebarRow.h"

#include "platform/desktop/Symbols.h"
#include "ui/controls/ReturnKey.h"
#include "ui/paint/FocusRing.h"
#include "ui/paint/Shapes.h"
#include "ui/paint/SymbolTile.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QPainter>

namespace {

constexpr qreal horizontalPadding = 8;
constexpr qreal verticalPadding = 5;
constexpr qreal tileSize = 26;
constexpr qreal tileRadius = 7;
constexpr qreal highlightRadius = 9;
constexpr qreal sidebarSpacing = 10;

QFont titleFont(bool selected)
{
    return Symbols::textFont(13, selected ? QFont::DemiBold : QFont::Normal);
}

} // namespace

SidebarRow::SidebarRow(Module module, QWidget* parent)
    : QAbstractButton(parent)
    , m_module(module)
{
    setText(module.title());
    // Read as written: the button's text would lose its "&" as a mnemonic mark.
    setAccessibleName(module.title());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FocusRing::takeTabFocus(this);
    ReturnKey::clicks(this);
}

void SidebarRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

// The row takes the width the sidebar gives it and elides a title too long for
// it: the hint measures no text, for shaping every title would hold up the
// window's first frame. Its height is the tile's, whatever the title and weight.
QSize SidebarRow::sizeHint() const
{
    return minimumSizeHint();
}

QSize SidebarRow::minimumSizeHint() const
{
    return QSize(qCeil(2 * horizontalPadding + tileSize), qCeil(tileSize + 2 * verticalPadding));
}

void SidebarRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_selected)
        painter.fillPath(Shapes::roundedRect(rect(), highlightRadius), Theme::white(0.14));

    const QRectF tile(horizontalPadding, (height() - tileSize) / 2, tileSize, tileSize);
    SymbolTile::paint(painter, tile, m_module.icon(),
                      {tileRadius, 12, Theme::withOpacity(m_module.tint(), m_selected ? 0.85 : 0.22), Qt::white});

    const qreal textLeft = tile.right() + sidebarSpacing;
    const QRectF textRect(textLeft, 0, width() - textLeft - horizontalPadding, height());
    TextLabel::drawLine(painter, textRect, m_module.title(), {titleFont(m_selected), Qt::white});
    FocusRing::draw(painter, this, rect(), highlightRadius);
}

#include "moc_SidebarRow.cpp"

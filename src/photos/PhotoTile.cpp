/*
 * Draws a single photo tile: a rounded thumbnail over the file name and a caption. The tile asks
 * the thumbnail cache for its picture and repaints when it arrives. Until then, or if decoding
 * fails, it draws the file icon instead. All its appearance comes from `Look`, which `setLook`
 * replaces. Hover, clicks and the context menu turn into the `tapped` and `keepRequested` signals.
 */
#include "photos/PhotoTile.h"

#include "photos/PhotoThumbs.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "ui/containers/PopupSurface.h"
#include "ui/controls/CheckBox.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/FileIcon.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/MessageLine.h"
#include "util/Text.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Corner radius of the picture, its clip and its frame.
constexpr qreal radius = 10;
// Vertical gap below the picture and between the name and the caption.
constexpr int tileGap = 5;

// Pads content into a pill: 7 on each side and 3 above and below. For example, content 30 wide
// with 14-high text gives 44 by 20. The 7 matches the text offsets used when painting.
QSizeF capsule(const QFontMetricsF& text, qreal width)
{
    return {width + 14, text.height() + 6};
}

} // namespace

PhotoTile::PhotoTile(PhotoThumbs::Decoders decoders, const QUrl& url, const Look& look, const QColor& tint,
                     QWidget* parent)
    : QWidget(parent)
    , m_url(url)
    , m_look(look)
    , m_tint(tint)
{
    setAttribute(Qt::WA_Hover);
    setToolTip(prettyPath(url.toLocalFile()));
    m_check = new CheckBox(look.selected, false, this);
    connect(m_check, &CheckBox::clicked, this, &PhotoTile::tapped);
    m_name = TextLabel::oneLine(url.fileName(), Symbols::textFont(11, QFont::Medium), Theme::white(), Qt::ElideMiddle);
    m_name->setParent(this);
    m_caption = TextLabel::oneLine(look.caption, Symbols::textFont(10), Theme::faintText());
    m_caption->setParent(this);
    showLook();
    // The load comes last because on a cache hit the callback runs at once, inside the
    // constructor, and only needs `m_thumbnail`. Passing `this` as context stops a late decoding
    // from touching a destroyed tile.
    PhotoThumbs::load(decoders, url, this, [this](const QImage& image) {
        m_thumbnail = image;
        update();
    });
}

void PhotoTile::setLook(const Look& look)
{
    const bool wasKeeper = m_look.isKeeper;
    m_look = look;
    showLook();
    // Only a change in keeper status alters what a reader hears, so other look changes send no
    // notification.
    if (wasKeeper != look.isKeeper)
        AccessibleKit::nameChanged(this); // the badge is read with the name
}

void PhotoTile::showLook()
{
    // A keeper can't be ticked, so its check box is hidden.
    m_check->setVisible(!m_look.isKeeper);
    m_check->setOn(m_look.selected);
    m_caption->setText(m_look.caption);
    update();
}

QString PhotoTile::badge() const
{
    return m_look.isKeeper ? QStringLiteral("Keep") : QString();
}

int PhotoTile::heightForWidth(int) const
{
    // The width is ignored because the stack is fixed. With a 15-high name and a 13-high caption,
    // the height is 130 + 5 + 15 + 5 + 13 = 168.
    return pictureHeight + tileGap + m_name->sizeHint().height() + tileGap + m_caption->sizeHint().height();
}

QSize PhotoTile::sizeHint() const
{
    return {170, heightForWidth(170)};
}

void PhotoTile::resizeEvent(QResizeEvent*)
{
    const QSize box = m_check->sizeHint();
    // The box sits 4 inside a backdrop that paintEvent grows by 4, so the backdrop starts 6 from
    // the corner.
    m_check->setGeometry(6 + 4, 6 + 4, box.width(), box.height());
    const int nameHeight = m_name->sizeHint().height();
    m_name->setGeometry(0, pictureHeight + tileGap, width(), nameHeight);
    m_caption->setGeometry(0, pictureHeight + tileGap + nameHeight + tileGap, width(), m_caption->sizeHint().height());
}

bool PhotoTile::showsKeepButton() const
{
    return !m_look.isKeeper && m_look.canKeep && m_hover;
}

QRect PhotoTile::keepButtonRect() const
{
    const QFont font = Symbols::textFont(10, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    // The icon is as wide as the text is high, matching paintKeepButton, because mouseReleaseEvent
    // hit-tests this rectangle.
    const QSizeF size = capsule(metrics, metrics.height() + 3 + metrics.horizontalAdvance(QStringLiteral("Keep this")));
    // Anchored 7 pixels from the right edge and 7 above the bottom of the picture.
    return QRectF(QPointF(width() - 7 - size.width(), pictureHeight - 7 - size.height()), size).toAlignedRect();
}

void PhotoTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts one-pixel frame lines on pixel centres, keeping them sharp.
    const QRectF area(0.5, 0.5, width() - 1, pictureHeight - 1);
    // Ticked photos that will go are dimmed to three quarters.
    painter.setOpacity(m_look.selected && !m_look.isKeeper ? 0.75 : 1.0);
    paintPicture(painter, area);
    painter.setOpacity(1.0);
    if (m_look.isKeeper) {
        paintKeeperBadge(painter);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::black(0.45));
        // A dark rounded backdrop keeps the check box visible over any picture.
        painter.drawRoundedRect(QRectF(m_check->geometry()).adjusted(-4, -4, 4, 4), 6, 6);
    }
    if (showsKeepButton())
        paintKeepButton(painter);
}

void PhotoTile::paintPicture(QPainter& painter, const QRectF& area)
{
    QPainterPath clip;
    clip.addRoundedRect(area, radius, radius);
    // save and restore confine the clip and the icon's reduced opacity to the picture, leaving the
    // frame unaffected.
    painter.save();
    painter.setClipPath(clip);
    painter.fillRect(area, Theme::white(0.05));
    if (!m_thumbnail.isNull()) {
        // Scaled to fill the area, aspect kept; what overflows is clipped.
        const QSizeF filled = QSizeF(m_thumbnail.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(area.center() - QPointF(filled.width() / 2, filled.height() / 2), filled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_thumbnail);
    } else {
        painter.setOpacity(painter.opacity() * 0.6);
        FileIcon::iconFor(m_url).paint(&painter, QRectF(area.center() - QPointF(20, 20), QSizeF(40, 40)).toRect());
    }
    painter.restore();
    const bool selected = m_look.selected && !m_look.isKeeper;
    // Keepers get a green frame and ticked photos the tint, both 2 wide; all others get a faint
    // 1-wide line.
    const QColor frame = m_look.isKeeper ? Theme::withOpacity(Theme::green(), 0.9)
                                         : (selected ? m_tint : Theme::white(0.10));
    painter.setPen(QPen(frame, m_look.isKeeper || selected ? 2 : 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(area, radius, radius);
}

void PhotoTile::paintKeeperBadge(QPainter& painter)
{
    const QFont text = Symbols::textFont(10, QFont::Bold);
    const QFont icon = Symbols::iconFont(9);
    const QFontMetricsF metrics(text);
    const qreal iconWidth = QFontMetricsF(icon).horizontalAdvance(Symbols::glyph(QStringLiteral("crown.fill")));
    const QSizeF size = capsule(metrics, iconWidth + 3 + metrics.horizontalAdvance(QStringLiteral("Keep")));
    const QRectF badge(QPointF(7, 7), size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::withOpacity(Theme::green(), 0.85));
    // A corner radius of half the height makes the ends fully round.
    painter.drawRoundedRect(badge, size.height() / 2, size.height() / 2);
    painter.setPen(Qt::white);
    painter.setFont(icon);
    painter.drawText(QRectF(badge.left() + 7, badge.top(), iconWidth, badge.height()), Qt::AlignVCenter,
                     Symbols::glyph(QStringLiteral("crown.fill")));
    painter.setFont(text);
    painter.drawText(QRectF(badge.left() + 7 + iconWidth + 3, badge.top(), badge.width(), badge.height()),
                     Qt::AlignVCenter, QStringLiteral("Keep"));
}

void PhotoTile::paintKeepButton(QPainter& painter)
{
    const QRectF button = keepButtonRect();
    const QFont text = Symbols::textFont(10, QFont::DemiBold);
    // The crown is sized to the label's text height, the same square keepButtonRect reserves.
    const qreal iconSize = QFontMetricsF(text).height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::black(0.6));
    painter.drawRoundedRect(button, button.height() / 2, button.height() / 2);
    painter.setPen(Qt::white);
    painter.setFont(Symbols::iconFont(iconSize));
    painter.drawText(QRectF(button.left() + 7, button.top(), iconSize, button.height()), Qt::AlignCenter,
                     Symbols::glyph(QStringLiteral("crown")));
    painter.setFont(text);
    painter.drawText(QRectF(button.left() + 7 + iconSize + 3, button.top(), button.width(), button.height()),
                     Qt::AlignVCenter, QStringLiteral("Keep this"));
}

void PhotoTile::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QWidget::enterEvent(event);
}

void PhotoTile::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QWidget::leaveEvent(event);
}

void PhotoTile::mousePressEvent(QMouseEvent* event)
{
    // Only a left press can start a click; accepting the press keeps the release coming to this
    // tile.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void PhotoTile::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs a left press and a left release, with the release still inside the tile.
    const bool clicked = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (!clicked)
        return;
    // "Keep this" takes precedence over ticking, and taps on a keeper do nothing.
    if (showsKeepButton() && keepButtonRect().contains(event->position().toPoint()))
        emit keepRequested();
    else if (!m_look.isKeeper)
        emit tapped();
}

QMenu* PhotoTile::makeMenu()
{
    QMenu* menu = PopupSurface::menu(this);
    // A keeper's menu offers only showing in the folder and opening.
    if (!m_look.isKeeper) {
        if (m_look.canKeep)
            menu->addAction(QStringLiteral("Keep This One"), this, &PhotoTile::keepRequested);
        menu->addAction(m_look.selected ? QStringLiteral("Deselect") : QStringLiteral("Select"), this, &PhotoTile::tapped);
    }
    const QString path = m_url.toLocalFile();
    menu->addAction(PlatformWords::showInFolder(), this,
                    [this, path] { Desktop::reveal(path, MessageLine::poster(this)); });
    menu->addAction(QStringLiteral("Open"), this, [this, path] { Desktop::open(path, MessageLine::poster(this)); });
    return menu;
}

void PhotoTile::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu();
    // exec blocks until the menu closes, so it can be deleted straight after.
    menu->exec(event->globalPos());
    delete menu;
}

#include "moc_PhotoTile.cpp"

#pragma once

#include "photos/PhotoThumbs.h"

#include <QColor>
#include <QImage>
#include <QUrl>
#include <QWidget>

class CheckBox;
class QMenu;
class TextLabel;

// The tile of one picture file: its thumbnail (the file's icon until it has
// loaded, or when none can be made), its name and a caption. A keeper wears a
// green frame and the "Keep" badge; any other tile a check box, a frame in the
// tint while ticked, and, while hovered, "Keep this" when it can become the
// keeper. Taps and menu entries go out as signals; the tile keeps no state but
// the hover.
class PhotoTile : public QWidget
{
    Q_OBJECT
    // The keeper's painted badge, which a reader hears with the tile's name
    // (AccessibleRow reads it).
    Q_PROPERTY(QString accessibleBadge READ badge)

public:
    struct Look
    {
        QString caption;
        bool isKeeper = false;
        bool selected = false;
        bool canKeep = false; // offers "Keep this" (photos of a group, not screenshots)
    };

    static constexpr int pictureHeight = 130;

    // The thumbnail is decoded on `decoders`.
    PhotoTile(PhotoThumbs::Decoders decoders, const QUrl& url, const Look& look, const QColor& tint,
              QWidget* parent = nullptr);

    QUrl url() const { return m_url; }
    const Look& look() const { return m_look; }
    void setLook(const Look& look);
    bool isHovered() const { return m_hover; }
    bool hasThumbnail() const { return !m_thumbnail.isNull(); }
    CheckBox* checkBox() const { return m_check; }
    QString badge() const;
    TextLabel* nameLabel() const { return m_name; }
    TextLabel* captionLabel() const { return m_caption; }
    // Where "Keep this" is, while it shows.
    QRect keepButtonRect() const;
    // The context menu's entries (the caller owns the menu).
    QMenu* makeMenu();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void tapped();
    void keepRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void showLook();
    void paintPicture(QPainter& painter, const QRectF& area);
    void paintKeeperBadge(QPainter& painter);
    void paintKeepButton(QPainter& painter);
    bool showsKeepButton() const;

    QUrl m_url;
    Look m_look;
    QColor m_tint;
    QImage m_thumbnail;
    bool m_hover = false;
    bool m_pressed = false;
    CheckBox* m_check;
    TextLabel* m_name;
    TextLabel* m_caption;
};

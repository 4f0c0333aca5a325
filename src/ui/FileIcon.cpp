/*
 * Shows the platform icon for a local file URL in a fixed square. setUrl only stores the URL and
 * schedules a repaint; each paintEvent asks one shared QFileIconProvider for the icon again.
 */
#include "ui/FileIcon.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>

#include <cmath>

FileIcon::FileIcon(const QUrl& url, qreal size, QWidget* parent)
    : QWidget(parent)
    , m_url(url)
{
    // A fractional size is rounded up, so a size of 15.5 gives a 16-pixel square.
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
}

void FileIcon::setUrl(const QUrl& url)
{
    m_url = url;
    update();
}

QIcon FileIcon::iconFor(const QUrl& url)
{
    static const QFileIconProvider provider;
    const QIcon icon = provider.icon(QFileInfo(url.toLocalFile()));
    // An item that is gone still shows as a document.
    return icon.isNull() ? provider.icon(QAbstractFileIconProvider::File) : icon;
}

void FileIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QIcon icon = iconFor(m_url);
    const QPixmap pixmap = icon.pixmap(size(), devicePixelRatioF());
    p.drawPixmap(rect(), pixmap);
}

#pragma once

#include <QIcon>
#include <QImage>
#include <QUrl>
#include <QWidget>

// The file manager's icon for a file or folder, in a square of `size` points.
// The icon is looked up again each time it is drawn.
class FileIcon : public QWidget
{
    Q_OBJECT

public:
    FileIcon(const QUrl& url, qreal size, QWidget* parent = nullptr);

    QUrl url() const { return m_url; }
    void setUrl(const QUrl& url);
    // The item's own picture (an AppImage's icon), drawn in place of the file
    // manager's icon; a null image gives the file icon back.
    void setImage(const QImage& image);

    // The icon shown for the item at `url`: for a desktop entry, the icon of the
    // application it starts; else the file manager's icon where the desktop has an
    // icon theme to give one; otherwise the symbol of the item's kind (kindSymbol).
    static QIcon iconFor(const QUrl& url);

    // The one mapping from an item to the symbol of its kind: folder, image,
    // video, audio, archive, disk image or document; the generic file symbol
    // for an item that is no longer there.
    static QString kindSymbol(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QUrl m_url;
    QImage m_image;
};

#pragma once

#include <QIcon>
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

    // The icon shown for the item at `url`.
    static QIcon iconFor(const QUrl& url);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QUrl m_url;
};

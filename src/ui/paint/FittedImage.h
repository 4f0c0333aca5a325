#pragma once

#include <QImage>
#include <QWidget>

// An image scaled to fit inside the widget with its aspect ratio kept, centred.
class FittedImage : public QWidget
{
    Q_OBJECT

public:
    explicit FittedImage(QWidget* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    // Where the image is drawn at the current size.
    QRectF imageRect() const;

    // As high as the image fitted to the width, up to the maximum height.
    bool hasHeightForWidth() const override { return !m_image.isNull(); }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

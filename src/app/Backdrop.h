#pragma once

#include "ui/stage/Module.h"

#include <QColor>
#include <QImage>
#include <QObject>

#include <array>

class QPainter;
class QRectF;
class QRegion;
class QVariantAnimation;

// The main window's backdrop in the selected module's colours: a linear
// gradient of its three colours from the top-leading to the bottom-trailing
// corner, under a glow of its tint from the middle of the top edge. A change of
// module blends the colours over 0.35 s.
class Backdrop : public QObject
{
    Q_OBJECT

public:
    static constexpr int blendMs = 350;
    static constexpr qreal glowOpacity = 0.18;
    static constexpr qreal glowRadius = 600;
    static constexpr qreal maxPicturePixels = 4096.0 * 2304;

    explicit Backdrop(Module module, QObject* parent = nullptr);

    // Blends to the module's colours, or shows them at once when not `animated`.
    void setModule(Module module, bool animated);

    // The colours shown now: the three gradient stops, then the tint.
    std::array<QColor, 4> colors() const;

    // Paints the backdrop of `rect`, only where `dirty` needs it: a small repaint
    // (a gauge, a figure) then fills a small area instead of the whole window.
    // Once the colours have settled, the picture is kept and copied from.
    void paint(QPainter& painter, const QRectF& rect, const QRegion& dirty) const;

signals:
    void changed();

private:
    static std::array<QColor, 4> colorsOf(Module module);
    void paintGradients(QPainter& painter, const QRectF& rect, const QRegion& dirty) const;
    bool hasPicture(QSize pixels, qreal pixelRatio) const;
    // The settled backdrop of `rect`, on `pixels` device pixels.
    const QImage& picture(const QRectF& rect, QSize pixels, qreal pixelRatio) const;

    std::array<QColor, 4> m_from;
    std::array<QColor, 4> m_to;
    qreal m_progress = 1;
    QVariantAnimation* m_blend;
    mutable QImage m_picture; // of the settled colours
    mutable std::array<QColor, 4> m_pictureColors;
};

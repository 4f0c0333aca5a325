#pragma once

#include "ui/paint/Shadow.h"

#include <QColor>
#include <QImage>
#include <QWidget>

class Overhang;

// A large tinted symbol tile with a gloss, a rim and a soft tinted shadow,
// leaning slightly back in three dimensions (flat in the capture mode).
// Its layout size is `size` × `size`; the shadow and the lean spill past it.
class HeroIcon : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal scale READ scale WRITE setScale)

public:
    HeroIcon(const QString& symbol, const QColor& tint, qreal size, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    QColor tint() const { return m_tint; }
    void setTint(const QColor& tint);
    qreal tileSize() const { return m_size; }
    void setTileSize(qreal size);
    // Growth about the centre, for screens that make the tile breathe.
    qreal scale() const { return m_scale; }
    void setScale(qreal scale);

    qreal cornerRadius() const { return 0.28 * m_size; }
    qreal symbolPixelSize() const { return 0.42 * m_size; }
    qreal shadowRadius() const { return 0.18 * m_size; }
    qreal shadowOffset() const { return 0.06 * m_size; }

    // The flat tile (base, gloss, rim and symbol) before shadow and lean.
    QImage renderTile(qreal devicePixelRatio) const;

private:
    void paintLifted(QPainter& painter);
    void tileChanged();

    QString m_symbol;
    QColor m_tint;
    qreal m_size;
    qreal m_scale = 1.0;
    Overhang* m_overhang;
    QImage m_tile;
    Shadow::Cast m_shadow;
};

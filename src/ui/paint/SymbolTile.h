#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// A symbol centred on a flat rounded square of a colour: the small icon tiles
// of rows, cards and sheets (the large lit tile is HeroIcon).
class SymbolTile : public QWidget
{
    Q_OBJECT

public:
    struct Look {
        qreal cornerRadius;
        qreal symbolSize;
        QColor fill;
        QColor symbolColor;
    };

    // `side` × `side` points.
    SymbolTile(const QString& symbol, qreal side, const Look& look, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    const Look& look() const { return m_look; }

    // The tile drawn into `tile`, for widgets that paint one among other things.
    static void paint(QPainter& painter, const QRectF& tile, const QString& symbol, const Look& look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    Look m_look;
};

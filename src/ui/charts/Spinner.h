#pragma once

#include <QWidget>

class QPainter;
class QVariantAnimation;

// The small spinning progress indicator: an arc turning round a faint ring,
// `side` points across. It turns only while it is visible.
class Spinner : public QWidget
{
    Q_OBJECT

public:
    explicit Spinner(qreal side = 16, QWidget* parent = nullptr);

    bool isSpinning() const;

    // The indicator at `angle` degrees, centred in `area` (for widgets that draw one
    // among other things).
    static void paint(QPainter& painter, const QRectF& area, qreal side, qreal angle);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    qreal m_side;
    qreal m_angle = 0;
    QVariantAnimation* m_turn;
};

#pragma once

#include "ui/stage/Module.h"

#include <QWidget>

class HeroIcon;
class QSequentialAnimationGroup;
class QVariantAnimation;

// The centre of the scanning screen: a tinted arc turning once every 1.2 s
// round a faint track, over the module's icon tile breathing between 97 % and
// 103 %. Both motions start afresh each time the ring is shown.
class SpinningRing : public QWidget
{
    Q_OBJECT

public:
    explicit SpinningRing(Module module, QWidget* parent = nullptr);

    bool isSpinning() const { return m_spin; }
    // The arc's start, in degrees clockwise from three o'clock.
    qreal rotation() const { return m_rotation; }
    HeroIcon* icon() const { return m_icon; }

    static constexpr qreal diameter = 250;
    static constexpr qreal lineWidth = 4;
    static constexpr qreal arcFraction = 0.28;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setSpin(bool spin);

    QColor m_tint;
    HeroIcon* m_icon;
    bool m_spin = false;
    qreal m_rotation = 0;
    QVariantAnimation* m_turn;
    QSequentialAnimationGroup* m_breath;
};

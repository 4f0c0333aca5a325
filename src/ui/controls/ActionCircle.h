#pragma once

#include "ui/paint/Shadow.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>

#include <optional>

class Overhang;
class QVariantAnimation;

// The big round action button: a tinted disc with a title (and an optional
// subtitle), a gloss, a rim and a glow ring; hovering lifts it with a larger
// tinted shadow and grows it to 105 %. `disabled` is the widget's own disabled
// state: a disabled circle is a faint disc with dimmed text and ignores presses.
class ActionCircle : public QAbstractButton
{
    Q_OBJECT

public:
    // What the hover state and enabled state make of the drawing.
    struct Look {
        qreal glossOpacity;
        qreal rimOpacity;
        qreal ringOpacity;
        qreal shadowOpacity;
        qreal shadowRadius;
        qreal scale;
        qreal textOpacity;
    };
    // `hover` runs from 0 (pointer outside) to 1 (inside), overshooting while it springs.
    static Look look(bool enabled, qreal hover);

    ActionCircle(const QString& title, const std::optional<QString>& subtitle, const QColor& tint,
                 bool disabled, qreal size, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    std::optional<QString> subtitle() const { return m_subtitle; }
    void setSubtitle(const std::optional<QString>& subtitle);
    QColor tint() const { return m_tint; }
    void setTint(const QColor& tint);
    qreal diameter() const { return m_size; }
    void setDiameter(qreal size);
    bool isHovered() const { return m_hovered; }

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Drawn past the circle on every side by the glow ring.
    static constexpr qreal ringReach = 9;
    // How far the focus ring lies outside the disc.
    static constexpr qreal focusGap = 5;

    QImage renderFace(qreal devicePixelRatio) const;
    void paintLabel(QPainter& painter, qreal textOpacity) const;
    void paintLifted(QPainter& painter);
    void setHovered(bool hovered);
    void faceChanged();

    QString m_title;
    std::optional<QString> m_subtitle;
    QColor m_tint;
    qreal m_size;
    bool m_hovered = false;
    qreal m_hover = 0;
    QVariantAnimation* m_hoverAnimation;
    Overhang* m_overhang;
    QImage m_face;
    Shadow::Cast m_shadow;
    qreal m_shadowRadius = -1;
};

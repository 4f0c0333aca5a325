#pragma once

#include <QAbstractButton>
#include <QImage>

#include <optional>
#include <utility>

class QVariantAnimation;

// A capsule button of frosted white with a title and an optional symbol.
class GlassButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit GlassButton(const QString& title, const QString& icon = {}, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // A symbol name shown before the title; empty for none.
    QString symbol() const { return m_icon; }
    void setSymbol(const QString& icon);
    // A warning look: the capsule, its outline and its content in `tint` instead
    // of white.
    void setTint(const QColor& tint);
    bool isHovered() const { return m_hovered; }
    // White opacity of the capsule's fill: 0.12, or 0.20 while hovered.
    qreal fillOpacity() const { return m_fill; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void setHovered(bool hovered);
    void contentChanged();
    const QImage& capsule();

    QString m_title;
    QString m_icon;
    std::optional<QColor> m_tint;
    bool m_hovered = false;
    qreal m_fill;
    QVariantAnimation* m_fillAnimation;
    QImage m_capsule;
    std::pair<QColor, QColor> m_capsuleColours; // the fill and edge m_capsule was drawn with
};

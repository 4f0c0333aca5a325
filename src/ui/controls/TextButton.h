/*
 * Declares TextButton. Its colour is fixed at construction and has no setter. Hover state comes
 * from enter and leave events. Its minimum size hint equals its size hint.
 */
#pragma once

#include <QAbstractButton>
#include <QColor>

// A borderless button that is only its title, brightening under the pointer.
class TextButton : public QAbstractButton
{
    Q_OBJECT

public:
    TextButton(const QString& title, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    bool isHovered() const { return m_hovered; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor m_color;
    bool m_hovered = false;
};

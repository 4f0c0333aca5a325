#pragma once

#include "ui/controls/ClickArea.h"

#include <QColor>

// The background of a list row: the row's widgets go inside it. Selected rows
// are tinted; others light up faintly under the pointer. A click on the row
// itself (not on a button inside it), or Space while it has keyboard focus,
// emits clicked().
class RowBackground : public ClickArea
{
    Q_OBJECT

public:
    explicit RowBackground(const QColor& tint, bool selected = false, QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QColor tint() const { return m_tint; }
    void setTint(const QColor& tint);
    bool isHovered() const { return m_hovered; }

    static constexpr qreal cornerRadius = 11;
    QColor fillColor() const;
    QColor strokeColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor m_tint;
    bool m_selected;
    bool m_hovered = false;
};

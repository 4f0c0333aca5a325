/*
 * Declares the chip button whose label, tint and selection its ChipPicker sets.
 */
#pragma once

#include <QAbstractButton>
#include <QColor>

// One option of a ChipPicker: its label on a capsule, tinted while selected.
class Chip : public QAbstractButton
{
    Q_OBJECT

public:
    Chip(const QString& label, const QColor& tint, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString& label);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void setTint(const QColor& tint);

    QSize sizeHint() const override;
    // Returning the full size hint keeps layouts from squeezing a chip narrower than its label.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QString m_label;
    QColor m_tint;
    bool m_selected = false;
};

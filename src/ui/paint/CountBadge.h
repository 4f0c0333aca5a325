#pragma once

#include <QColor>
#include <QWidget>

// A count on a small capsule of a colour: brighter while the count is above 0,
// faint at 0 (the count beside a section's title).
class CountBadge : public QWidget
{
    Q_OBJECT

public:
    CountBadge(qsizetype count, const QColor& color, QWidget* parent = nullptr);

    qsizetype count() const { return m_count; }
    void setCount(qsizetype count);
    // The capsule's fill: the colour at 35 %, or 12 % for 0.
    QColor fillColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qsizetype m_count;
    QColor m_color;
};

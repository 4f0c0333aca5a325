#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QStringList>
#include <QWidget>

// A line chart with its scale: three faint grid lines, the filled line through
// the points and a dot on the last one, the top and bottom values in a column at
// the right, and a caption under each end of the plot.
class LineChart : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal labelWidth = 52;
    static constexpr qreal labelGap = 6;
    static constexpr qreal rowGap = 4;

    explicit LineChart(const QColor& tint, QWidget* parent = nullptr);

    // Points as shares of the plot area: x from the left, y from the top, 0…1.
    void setPoints(const QList<QPointF>& points);
    const QList<QPointF>& points() const { return m_points; }
    void setValueLabels(const QString& top, const QString& bottom);
    void setCaptions(const QString& left, const QString& right);
    // The texts it draws: the top and bottom values, the left and right captions.
    QStringList texts() const { return {m_top, m_bottom, m_left, m_right}; }

    // The plot area inside the widget.
    QRectF plotRect() const;
    // A point of setPoints() where it is drawn.
    QPointF drawnPoint(const QPointF& share) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal captionHeight() const;

    QColor m_tint;
    QList<QPointF> m_points;
    QString m_top, m_bottom, m_left, m_right;
};

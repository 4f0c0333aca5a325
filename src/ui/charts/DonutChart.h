#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

// A ring chart of labelled values: each value is an arc of one ring, in list
// order clockwise from twelve o'clock, a small gap after each, over a faint full
// ring. The chart is the largest circle that fits the widget, its stroke kept
// inside. Labels are carried for the caller; they are not drawn.
class DonutChart : public QWidget
{
    Q_OBJECT

public:
    struct Slice
    {
        QString label;
        double value = 0;
        QColor color;
        friend bool operator==(const Slice&, const Slice&) = default;
    };

    // Where a slice's arc runs, as fractions of a full turn from twelve o'clock.
    struct Arc
    {
        double from = 0;
        double to = 0;
        friend bool operator==(const Arc&, const Arc&) = default;
    };

    // The gap after each arc, as a fraction of a turn.
    static constexpr double gap = 0.004;
    // The ring's width as a share of the chart's diameter.
    static constexpr double lineShare = 0.17;

    explicit DonutChart(QWidget* parent = nullptr);

    const QList<Slice>& slices() const { return m_slices; }
    void setSlices(const QList<Slice>& slices);

    // The arc of each slice; none for a slice too small to show past its gap.
    static QList<std::optional<Arc>> arcsFor(const QList<Slice>& slices);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Slice> m_slices;
};

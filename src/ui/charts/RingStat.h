#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

class RingGauge;
class TextLabel;

// A ring gauge beside a column of texts: a title, a figure and an optional
// caption; the ring may carry the value as a whole percentage in its middle.
// The welcome tiles of Smart Scan and the gauges of Performance are this.
class RingStat : public QWidget
{
    Q_OBJECT

public:
    struct Style
    {
        qreal ringSide;      // the ring's square, in points
        qreal lineWidth;
        qreal centerSize;    // font size of the percentage in the ring; 0 for none
        int spacing;         // between the ring and the texts
        int textSpacing;     // between the texts
        QFont title;
        QFont figure;
        QFont caption;
    };

    RingStat(const QString& title, const QColor& tint, const Style& style, QWidget* parent = nullptr);

    // The ring shows the share used while the figure is the space left free: a
    // screen reader reads it "77% used".
    void readShareAsUsed();

    // The ring's value (0 to 1), the figure and the caption (none when empty).
    // The percentage in the middle, as the ring reads it, is cut toward zero.
    void setFigures(double value, const QString& figure, const QString& caption = {});

    // `gauge` at `side` points in a frame that leaves room for the half of its
    // stroke that lies outside that square, with `centre` (if any) on top of it.
    static QWidget* framed(RingGauge* gauge, qreal side, QWidget* centre);

    RingGauge* gauge() const { return m_gauge; }
    TextLabel* titleLabel() const { return m_title; }
    TextLabel* figureLabel() const { return m_figure; }
    TextLabel* captionLabel() const { return m_caption; }
    TextLabel* centerLabel() const { return m_center; }

private:
    RingGauge* m_gauge;
    TextLabel* m_center = nullptr;
    TextLabel* m_title;
    TextLabel* m_figure;
    TextLabel* m_caption;
};

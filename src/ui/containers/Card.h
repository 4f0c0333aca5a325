#pragma once

#include <QImage>
#include <QWidget>

class QPainter;
class QVBoxLayout;

// A rounded translucent container: its content, inset by `padding`, spans the
// full width offered and sits at the leading edge.
class Card : public QWidget
{
    Q_OBJECT

public:
    explicit Card(qreal padding, QWidget* content = nullptr, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    // Replaces the content (the card takes ownership of it).
    void setContent(QWidget* content);

    static constexpr qreal cornerRadius = 18;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static void paintShape(QPainter& painter, const QRectF& frame);

    QVBoxLayout* m_layout;
    // A small card whose corners and straight middles are stretched to this one's
    // size: copying pixels keeps a repaint of a part of the card (a figure that
    // changed) to a span a line, where filling the rounded shape again hands Qt's
    // raster engine enough spans to wake its thread pool.
    QImage m_template;
    QWidget* m_content = nullptr;
};

#pragma once

#include <QColor>
#include <QPushButton>

class QVariantAnimation;

// The platform's push button, drawn by itself on the dark window: a rounded
// rectangle filled with `fill` (a faint white for an ordinary button, a solid
// colour for the prominent one). While busy it shows a small spinner in place
// of its title. As a QPushButton it takes part in a dialog's Return (default
// button, drawn with a bright rim) and Escape handling; Return and Enter press
// it while it has the focus, in a dialog or not.
class PushButton : public QPushButton
{
    Q_OBJECT

public:
    // The fill of an ordinary button.
    static QColor plainFill();

    explicit PushButton(const QString& title, const QColor& fill = plainFill(), QWidget* parent = nullptr);

    QColor fill() const { return m_fill; }
    void setFill(const QColor& fill);
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);
    // The label area is at least this wide (the spinner's frame too).
    void setMinimumLabelWidth(int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr qreal cornerRadius = 6;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintSpinner(QPainter& painter, const QRectF& area);

    QColor m_fill;
    bool m_busy = false;
    int m_minimumLabelWidth = 0;
    qreal m_spin = 0;
    QVariantAnimation* m_spinAnimation;
};

/*
 * Paints the cleaning screen from the controller's state: a black field, the hold ring with the
 * seconds left, and two help lines. The ring, title and footnote are stacked as one block centred
 * vertically, and each is centred horizontally. Nothing here changes the controller; each repaint
 * reads its progress and countdown.
 */
#include "hardware/CleaningOverlay.h"

#include "hardware/CleaningController.h"
#include "platform/desktop/Symbols.h"
#include "ui/paint/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr qreal overlaySpacing = 14;
constexpr qreal ringLine = 3;

const QString title = QStringLiteral("Cleaning mode — hold ⎋ Esc for 2 seconds to exit");
const QString footnote = QStringLiteral("Exits automatically when the countdown ends");

// Draws a faint full circle, then the hold's share as a brighter arc, with the seconds left
// written in the middle.
void drawRing(QPainter& p, const QRectF& ring, double progress, int remaining)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Theme::white(0.08), ringLine));
    p.drawEllipse(ring);
    if (progress > 0) {
        QPainterPath arc;
        // The arc starts at the top (90°), and the negative sweep runs it clockwise: progress 0.5
        // sweeps −180°, the right half.
        arc.arcMoveTo(ring, 90);
        arc.arcTo(ring, 90, -360 * progress);
        p.setPen(QPen(Theme::white(0.35), ringLine, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(arc);
    }
    p.setFont(Symbols::textFont(15, QFont::Medium));
    p.setPen(Theme::white(0.25));
    p.drawText(ring, Qt::AlignCenter, QString::number(remaining));
}

} // namespace

CleaningOverlay::CleaningOverlay(const CleaningController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    // Every paint fills the whole rect black, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Its two lines of help are painted: a screen reader reads them as the window's.
    setAccessibleName(title);
    setAccessibleDescription(footnote);
}

void CleaningOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);

    const QFont titleFont = Symbols::textFont(14, QFont::Medium);
    const QFont noteFont = Symbols::textFont(11);
    const qreal titleHeight = QFontMetricsF(titleFont).height();
    const qreal noteHeight = QFontMetricsF(noteFont).height();
    const qreal total = ringSide + overlaySpacing + titleHeight + overlaySpacing + noteHeight;
    // With the ring at 48 and two 14 spacings, a 300-high widget and total 120 starts the ring at
    // y = 90.
    qreal y = (height() - total) / 2;

    drawRing(p, QRectF((width() - ringSide) / 2, y, ringSide, ringSide), m_controller.escProgress(),
             m_controller.remaining());
    y += ringSide + overlaySpacing;
    p.setFont(titleFont);
    p.setPen(Theme::white(0.22));
    p.drawText(QRectF(0, y, width(), titleHeight), Qt::AlignCenter, title);
    y += titleHeight + overlaySpacing;
    p.setFont(noteFont);
    p.setPen(Theme::white(0.14));
    p.drawText(QRectF(0, y, width(), noteHeight), Qt::AlignCenter, footnote);
}

#include "moc_CleaningOverlay.cpp"

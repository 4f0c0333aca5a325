/*
 * Paints text made of coloured runs; together the runs form the label's text, and a run with an
 * invalid colour uses the label colour. In single-line mode, newlines become spaces and the line
 * shrinks down to a minimum scale before it is elided. Otherwise the text wraps through
 * QTextLayout: a line limit of 0 means no limit, and a cut last line ends in an ellipsis. Size
 * hints, heightForWidth and painting all measure through layoutWrapped or the font's metrics, so
 * they agree on where lines break. Static helpers let other widgets draw fitted single lines the
 * same way.
 */
#include "ui/TextLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

TextLabel::TextLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
{
    setFont(font);
    setText(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

TextLabel* TextLabel::oneLine(const QString& text, const QFont& font, const QColor& color, Qt::TextElideMode elide)
{
    auto* label = new TextLabel(text, font, color);
    label->setLineLimit(1);
    label->setElideMode(elide);
    return label;
}

TextLabel* TextLabel::wrapped(const QString& text, const QFont& font, const QColor& color, int maxLines)
{
    auto* label = new TextLabel(text, font, color);
    label->setLineLimit(maxLines);
    return label;
}

QString TextLabel::text() const
{
    QString all;
    for (const Run& run : m_runs)
        all += run.text;
    return all;
}

void TextLabel::setText(const QString& text)
{
    // Replaces every run with a single run of invalid colour, so the whole text takes the label
    // colour.
    setRuns({{text, QColor()}});
}

void TextLabel::setRuns(const QList<Run>& runs)
{
    // Figures set again every few seconds mostly stay the same: nothing to lay out or paint.
    if (runs == m_runs)
        return;
    m_runs = runs;
    textChanged();
}

void TextLabel::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void TextLabel::setLineLimit(int lines)
{
    // A negative limit becomes 0, which means no limit.
    m_lineLimit = std::max(0, lines);
    textChanged();
}

void TextLabel::setMinimumScale(qreal scale)
{
    // Example: a scale of 0 becomes 0.1, and a scale of 1.5 becomes 1.0.
    m_minimumScale = std::clamp<qreal>(scale, 0.1, 1.0);
    update();
}

void TextLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    update();
}

void TextLabel::setAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped because vertical placement is fixed: a single line and a wrapped
    // block are both centred.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void TextLabel::textChanged()
{
    updateGeometry();
    update();
}

qreal TextLabel::naturalWidth() const
{
    const QList<qreal> widths = lineWidths();
    return widths.isEmpty() ? 0 : *std::max_element(widths.begin(), widths.end());
}

QList<qreal> TextLabel::lineWidths() const
{
    // Measured the way wrapped text is laid out, so that these widths never wrap.
    QTextLayout layout;
    // At this width, lines break only at newlines, so each width is one paragraph laid out
    // unwrapped; in single-line mode there is just one.
    layoutWrapped(layout, QWIDGETSIZE_MAX);
    QList<qreal> widths;
    for (int i = 0; i < layout.lineCount(); ++i)
        widths.append(layout.lineAt(i).naturalTextWidth());
    return widths;
}

QSize TextLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // The hint is always one line high; a wrapped label gets its true height through
    // heightForWidth.
    return QSize(int(std::ceil(naturalWidth())), int(std::ceil(metrics.height()))).grownBy(contentsMargins());
}

QSize TextLabel::minimumSizeHint() const
{
    const QFontMetricsF metrics(font());
    // The ellipsis is the floor, so a single line may shrink until only "…" is left.
    qreal width = metrics.horizontalAdvance(QStringLiteral("…"));
    if (!isSingleLine()) {
        // Split by hand: a regular expression would be compiled on the way to the
        // first frame.
        const QString all = text();
        qsizetype start = 0;
        // The loop runs one past the end so that the last word is closed too. Runs of whitespace
        // give empty words, which are skipped. Example: for "Full Disk" both words are measured,
        // and the wider one is kept.
        for (qsizetype i = 0; i <= all.size(); ++i) {
            if (i < all.size() && !all.at(i).isSpace())
                continue;
            if (i > start)
                width = std::max(width, metrics.horizontalAdvance(all.mid(start, i - start)));
            start = i + 1;
        }
        // Capping by the widest unbroken line keeps the minimum from exceeding the preferred
        // width, which can happen with the ellipsis floor.
        width = std::min(width, naturalWidth());
    }
    return QSize(int(std::ceil(width)), int(std::ceil(metrics.height()))).grownBy(contentsMargins());
}

bool TextLabel::hasHeightForWidth() const
{
    return !isSingleLine();
}

int TextLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int vertical = margins.top() + margins.bottom();
    const qreal lineHeight = QFontMetricsF(font()).height();
    if (isSingleLine())
        return int(std::ceil(lineHeight)) + vertical;
    int lines = wrappedLineCount(width - margins.left() - margins.right());
    if (m_lineLimit > 0)
        lines = std::min(lines, m_lineLimit);
    // Example: 3 wrapped lines, a limit of 2 and a line height of 16.5 give ceil(33) = 33, plus
    // the margins. Empty text still gets one line.
    return int(std::ceil(std::max(1, lines) * lineHeight)) + vertical;
}

int TextLabel::wrappedLineCount(qreal width) const
{
    QTextLayout layout;
    layoutWrapped(layout, width);
    return layout.lineCount();
}

void TextLabel::layoutWrapped(QTextLayout& layout, qreal width) const
{
    // QTextLayout breaks lines only at the Unicode line separator; a line feed
    // would show as a blank. The swap keeps every position, so the runs' colours
    // stay where they are.
    QString shown = text();
    shown.replace(u'\n', isSingleLine() ? QChar(u' ') : QChar(QChar::LineSeparator));
    layout.setText(shown);
    layout.setFont(font());
    QTextOption option(m_alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);

    QList<QTextLayout::FormatRange> formats;
    // start follows the position in the joined text. Runs without a colour get no format, so they
    // draw with the painter's pen.
    int start = 0;
    for (const Run& run : m_runs) {
        if (run.color.isValid() && !run.text.isEmpty()) {
            QTextCharFormat format;
            format.setForeground(run.color);
            formats.append({start, int(run.text.size()), format});
        }
        start += int(run.text.size());
    }
    layout.setFormats(formats);

    const qreal lineHeight = QFontMetricsF(font()).height();
    layout.beginLayout();
    // Lines are stacked one font height apart. createLine returns an invalid line once all the
    // text is placed, which ends the loop.
    for (qreal y = 0;; y += lineHeight) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
    }
    layout.endLayout();
}

QColor TextLabel::colorAt(int position) const
{
    int start = 0;
    for (const Run& run : m_runs) {
        // An empty run never contains a position. A position past the end falls back to the label
        // colour.
        if (position < start + run.text.size())
            return run.color.isValid() ? run.color : m_color;
        start += int(run.text.size());
    }
    return m_color;
}

qreal TextLabel::fittedScale(const QFont& font, const QString& text, qreal width, qreal minimumScale)
{
    return scaleToFit(QFontMetricsF(font).horizontalAdvance(text), width, minimumScale);
}

qreal TextLabel::scaleToFit(qreal natural, qreal width, qreal minimumScale)
{
    // Example: natural width 200, box 150 and minimum 0.8 give 0.75, which is raised to 0.8. The
    // text is then still too wide, and the caller elides it.
    if (natural <= width || natural <= 0)
        return 1.0;
    return std::max(minimumScale, width / natural);
}

QString TextLabel::fittedText(const QString& text, qreal width, const Line& style)
{
    const qreal scale = fittedScale(style.font, text, width, style.minimumScale);
    // The text is drawn scaled, so it is elided at the unscaled width: a box of 150 at a scale of
    // 0.8 allows 187.5.
    return QFontMetricsF(style.font).elidedText(text, style.elideMode, width / scale);
}

void TextLabel::drawLine(QPainter& painter, const QRectF& rect, const QString& text, const Line& style)
{
    drawMeasuredLine(painter, rect, text, QFontMetricsF(style.font).horizontalAdvance(text), style);
}

// drawLine() for a text already measured: shaping a line costs more than drawing it.
void TextLabel::drawMeasuredLine(QPainter& painter, const QRectF& rect, const QString& text, qreal natural,
                                 const Line& style)
{
    painter.save();
    painter.setFont(style.font);
    painter.setPen(style.color);
    const qreal scale = scaleToFit(natural, rect.width(), style.minimumScale);
    painter.scale(scale, scale);
    // Dividing by the scale undoes painter.scale, so the text still lands in the caller's rect.
    const QRectF scaled(rect.topLeft() / scale, rect.size() / scale);
    // The scaled text overflows only when the scale stopped at its minimum; only then does it need
    // eliding.
    const QString shown = natural * scale <= rect.width()
        ? text
        : QFontMetricsF(style.font).elidedText(text, style.elideMode, rect.width() / scale);
    painter.drawText(scaled, int(style.alignment | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
    painter.restore();
}

QString TextLabel::visibleText() const
{
    if (!isSingleLine())
        return text();
    // A wrapped label returns its full text, even when the painted lines end in an ellipsis.
    return fittedText(oneLineText(), contentsRect().width(), {font(), m_color, m_minimumScale, m_elideMode, m_alignment});
}

QString TextLabel::oneLineText() const
{
    QString line = text();
    line.replace(u'\n', u' ');
    return line;
}

// The text keeps within the contents margins.
void TextLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect box = contentsRect();
    painter.translate(box.topLeft());
    if (isSingleLine())
        paintSingleLine(painter, box.size());
    else
        paintWrapped(painter, box.size());
}

void TextLabel::paintSingleLine(QPainter& painter, const QSize& box)
{
    const QString all = oneLineText();
    const QFontMetricsF metrics(font());
    const qreal total = metrics.horizontalAdvance(all);
    const qreal scale = scaleToFit(total, box.width(), m_minimumScale);
    // When the text must be elided, or there is only one run, the line is drawn in one pass in the
    // colour of its first character.
    if (total * scale > box.width() || m_runs.size() <= 1) {
        drawMeasuredLine(painter, QRectF(QPointF(), box), all, total,
                         {font(), colorAt(0), m_minimumScale, m_elideMode, m_alignment});
        return;
    }
    // Several colours that fit: draw run by run.
    painter.save();
    painter.scale(scale, scale);
    painter.setFont(font());
    const qreal available = box.width() / scale;
    // Each run is drawn from the left, so the alignment offset is worked out once for the whole
    // line.
    qreal x = (m_alignment & Qt::AlignHCenter) ? (available - total) / 2
              : (m_alignment & Qt::AlignRight) ? available - total
                                               : 0;
    const QRectF line(0, 0, available, box.height() / scale);
    for (const Run& run : m_runs) {
        painter.setPen(run.color.isValid() ? run.color : m_color);
        painter.drawText(QRectF(x, line.y(), available, line.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         run.text);
        // The next run starts at the previous run's measured advance.
        x += metrics.horizontalAdvance(run.text);
    }
    painter.restore();
}

void TextLabel::paintWrapped(QPainter& painter, const QSize& box)
{
    QTextLayout layout;
    layoutWrapped(layout, box.width());
    const int total = layout.lineCount();
    const int shown = m_lineLimit > 0 ? std::min(total, m_lineLimit) : total;
    if (shown == 0)
        return;
    const qreal lineHeight = QFontMetricsF(font()).height();
    // The block of lines is centred vertically. A block taller than the box starts at the top
    // rather than above it.
    const QPointF origin(0, std::max<qreal>(0, (box.height() - shown * lineHeight) / 2));
    painter.setPen(m_color);

    const bool cut = shown < total;
    // When the text is cut, the clip rect limits layout.draw to the whole lines. The last shown
    // line is drawn again by hand, with its ellipsis.
    const int whole = cut ? shown - 1 : shown;
    if (whole > 0)
        layout.draw(&painter, origin, {}, QRectF(0, origin.y(), box.width(), whole * lineHeight));
    if (cut) {
        const QTextLine last = layout.lineAt(shown - 1);
        // The last line shown ends with an ellipsis: what follows it on its own
        // line, and any lines after that, are left out.
        QString rest = text().mid(last.textStart());
        if (const qsizetype lineEnd = rest.indexOf(u'\n'); lineEnd >= 0)
            rest = rest.left(lineEnd).trimmed() + QStringLiteral("…");
        rest = rest.simplified();
        const QRectF lineRect(0, origin.y() + (shown - 1) * lineHeight, box.width(), lineHeight);
        drawLine(painter, lineRect, rest,
                 {font(), colorAt(last.textStart()), 1.0, Qt::ElideRight, m_alignment});
    }
}

void TextLabel::changeEvent(QEvent* event)
{
    // A new font changes every measurement, so the size hints must be recomputed.
    if (event->type() == QEvent::FontChange)
        textChanged();
    QWidget::changeEvent(event);
}

#include "moc_TextLabel.cpp"

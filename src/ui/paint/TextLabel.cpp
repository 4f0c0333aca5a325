/*
 * A label drawn from coloured runs of text. It is either one line, scaled down to a minimum and
 * then elided, or wrapped text cut to a line limit with an ellipsis on its last line. Setters lead
 * to textChanged(), which drops measurements and may update geometry, or to looksChanged(), which
 * drops the painted pieces and repaints. Line widths, the narrowest width and line counts at a few
 * widths are cached in m_measures. paintEvent builds Pieces (prepared QTextLayouts with origin,
 * scale, colour and clip) for the contents size and reuses them until the size or the looks
 * change.
 */
#include "ui/paint/TextLabel.h"

#include "ui/paint/AccessibleKit.h"
#include "ui/paint/AccessibleText.h"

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
    // Registers AccessibleText as the accessible description for TextLabel widgets.
    AccessibleKit::describe<TextLabel>(&AccessibleText::make);
    setFont(font);
    // The font is set first, so the first measurements use it.
    setText(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

TextLabel* TextLabel::oneLine(const QString& text, const QFont& font, const QColor& color, Qt::TextElideMode elide)
{
    // The label has no parent; the caller places it, usually by adding it to a layout.
    auto* label = new TextLabel(text, font, color);
    label->setLineLimit(1);
    label->setElideMode(elide);
    return label;
}

TextLabel* TextLabel::wrapped(const QString& text, const QFont& font, const QColor& color, int maxLines)
{
    auto* label = new TextLabel(text, font, color);
    // A maxLines of 0 means no limit, since the limit applies only when it is above 0.
    label->setLineLimit(maxLines);
    return label;
}

QString TextLabel::text() const
{
    // The runs joined in order; positions in this string are the offsets that colorAt() and the
    // layout formats count in.
    QString all;
    for (const Run& run : m_runs)
        all += run.text;
    return all;
}

void TextLabel::setText(const QString& text)
{
    // An invalid colour means the run uses the label's colour (see colorAt).
    setRuns({{text, QColor()}});
}

void TextLabel::setRuns(const QList<Run>& runs)
{
    // Figures set again every few seconds mostly stay the same: nothing to lay out or paint.
    if (runs == m_runs)
        return;
    // The old text is built only while assistive technology listens, and the name is announced
    // only when the joined text changes, not for a change of colour alone.
    const bool heard = AccessibleKit::isHeard(this);
    const QString before = heard ? text() : QString();
    m_runs = runs;
    textChanged();
    if (heard && text() != before)
        AccessibleKit::nameChanged(this);
}

void TextLabel::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    looksChanged();
}

void TextLabel::setLineLimit(int lines)
{
    // Negative limits become 0, meaning no limit. The cached measurements are dropped and the
    // layout asked again, since heights depend on the limit.
    m_lineLimit = std::max(0, lines);
    m_measures = {};
    updateGeometry();
    looksChanged();
}

void TextLabel::setMinimumScale(qreal scale)
{
    // Example: 0.05 becomes 0.1 and 2 becomes 1.
    m_minimumScale = std::clamp<qreal>(scale, 0.1, 1.0);
    looksChanged();
}

void TextLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    looksChanged();
}

void TextLabel::setAlignment(Qt::Alignment alignment)
{
    // Only the horizontal bits are kept; the pieces always centre the text vertically.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    looksChanged();
}

// A one-line label whose width its layout does not take from the text (a fixed
// width, or one the layout ignores) offers the same sizes whatever it shows.
bool TextLabel::widthIgnoresText() const
{
    return isSingleLine()
        && (minimumWidth() == maximumWidth() || sizePolicy().horizontalPolicy() == QSizePolicy::Ignored);
}

void TextLabel::textChanged()
{
    m_measures = {};
    // A process row's figures change every few seconds in fixed columns: no layout
    // above them needs to run again for that.
    if (!widthIgnoresText())
        updateGeometry();
    looksChanged();
}

void TextLabel::looksChanged()
{
    m_pieces.clear();
    // An empty box never equals the contents size, so the next paintEvent builds the pieces again.
    m_piecesBox = {};
    update();
}

qreal TextLabel::naturalWidth() const
{
    const QList<qreal> widths = lineWidths();
    // No lines, as for an empty text, gives width 0.
    return widths.isEmpty() ? 0 : *std::max_element(widths.begin(), widths.end());
}

QList<qreal> TextLabel::lineWidths() const
{
    if (m_measures.lineWidths)
        return *m_measures.lineWidths;
    // Measured the way wrapped text is laid out, so that these widths never wrap.
    QTextLayout layout;
    // At the largest widget width the lines break only at the line separators, so each width is
    // that of one written line.
    layoutWrapped(layout, QWIDGETSIZE_MAX);
    QList<qreal> widths;
    for (int i = 0; i < layout.lineCount(); ++i)
        widths.append(layout.lineAt(i).naturalTextWidth());
    m_measures.lineWidths = widths;
    return widths;
}

QSize TextLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // The height is one line; wrapped labels get their real height from heightForWidth().
    return QSize(int(std::ceil(naturalWidth())), int(std::ceil(metrics.height()))).grownBy(contentsMargins());
}

QSize TextLabel::minimumSizeHint() const
{
    const qreal height = QFontMetricsF(font()).height();
    // The minimum width lets a layout squeeze the label down to an ellipsis, or to its longest
    // word.
    return QSize(int(std::ceil(narrowestWidth())), int(std::ceil(height))).grownBy(contentsMargins());
}

// An ellipsis; for wrapped text the longest word, unless the text is narrower still.
qreal TextLabel::narrowestWidth() const
{
    if (m_measures.narrowestWidth)
        return *m_measures.narrowestWidth;
    const QFontMetricsF metrics(font());
    // Never narrower than an ellipsis.
    qreal width = metrics.horizontalAdvance(QStringLiteral("…"));
    if (!isSingleLine()) {
        // Split by hand: a regular expression would be compiled on the way to the
        // first frame.
        const QString all = text();
        qsizetype start = 0;
        // The loop runs to i == size so that the last word is measured without a trailing space.
        for (qsizetype i = 0; i <= all.size(); ++i) {
            if (i < all.size() && !all.at(i).isSpace())
                continue;
            // Consecutive spaces give an empty stretch, which is skipped.
            if (i > start)
                width = std::max(width, metrics.horizontalAdvance(all.mid(start, i - start)));
            start = i + 1;
        }
        // Example: for "a b", narrower than an ellipsis, the whole text's width is the minimum.
        width = std::min(width, naturalWidth());
    }
    m_measures.narrowestWidth = width;
    return width;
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
    // Example: at width 200 with margins of 4 on each side, lines are counted at 192.
    int lines = wrappedLineCount(width - margins.left() - margins.right());
    if (m_lineLimit > 0)
        lines = std::min(lines, m_lineLimit);
    // At least one line even for empty text. Example: 3 lines of height 15.2 give ceil(45.6) = 46,
    // plus the margins.
    return int(std::ceil(std::max(1, lines) * lineHeight)) + vertical;
}

// Layouts ask again at the same few widths each time they run.
int TextLabel::wrappedLineCount(int width) const
{
    // Up to four (width, lines) pairs are kept; the oldest is dropped when a fifth width comes.
    for (const auto& [known, lines] : std::as_const(m_measures.linesAtWidth)) {
        if (known == width)
            return lines;
    }
    QTextLayout layout;
    layoutWrapped(layout, width);
    if (m_measures.linesAtWidth.size() >= 4)
        m_measures.linesAtWidth.removeFirst();
    m_measures.linesAtWidth.append({width, layout.lineCount()});
    return layout.lineCount();
}

void TextLabel::layoutWrapped(QTextLayout& layout, qreal width) const
{
    // QTextLayout breaks lines only at the Unicode line separator; a line feed
    // would show as a blank. The swap keeps every position, so the runs' colours
    // stay where they are.
    QString shown = text();
    // A single-line label shows a line feed as a space instead.
    shown.replace(u'\n', isSingleLine() ? QChar(u' ') : QChar(QChar::LineSeparator));
    layout.setText(shown);
    layout.setFont(font());
    QTextOption option(m_alignment);
    // Wraps between words, or inside a word wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);

    QList<QTextLayout::FormatRange> formats;
    int start = 0;
    for (const Run& run : m_runs) {
        // Runs with no colour get no format and draw in the painter's pen, which the piece sets to
        // the label's colour.
        if (run.color.isValid() && !run.text.isEmpty()) {
            QTextCharFormat format;
            format.setForeground(run.color);
            formats.append({start, int(run.text.size()), format});
        }
        // The offset advances past skipped runs too, so the formats stay aligned with text().
        start += int(run.text.size());
    }
    layout.setFormats(formats);

    const qreal lineHeight = QFontMetricsF(font()).height();
    layout.beginLayout();
    // Lines are stacked one font height apart from 0, the same pitch heightForWidth() multiplies
    // by.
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
        // Example: with runs "ab" in red and "cd" with no colour, position 1 is red, while 3, or
        // anything past the end, is the label's colour.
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
    // Example: natural 120 in width 90 with minimum 0.8 gives 0.75, raised to 0.8.
    if (natural <= width || natural <= 0)
        return 1.0;
    return std::max(minimumScale, width / natural);
}

QString TextLabel::fittedText(const QString& text, qreal width, const Line& style)
{
    const qreal scale = fittedScale(style.font, text, width, style.minimumScale);
    // Elided at width / scale because it is drawn scaled: at scale 0.8 in width 90 the text may be
    // 112.5 wide.
    return QFontMetricsF(style.font).elidedText(text, style.elideMode, width / scale);
}

void TextLabel::drawLine(QPainter& painter, const QRectF& rect, const QString& text, const Line& style)
{
    // Measured once: shaping a line costs more than drawing it.
    const auto [scale, shown] = fitLine(text, QFontMetricsF(style.font).horizontalAdvance(text), rect.width(), style);
    painter.save();
    painter.setFont(style.font);
    painter.setPen(style.color);
    painter.scale(scale, scale);
    // The rect is divided by the scale so that, once scaled, it lands back on `rect`.
    const QRectF scaled(rect.topLeft() / scale, rect.size() / scale);
    painter.drawText(scaled, int(style.alignment | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
    painter.restore();
}

// The scale `text` (`natural` wide) is drawn at in `width`, and what of it shows.
std::pair<qreal, QString> TextLabel::fitLine(const QString& text, qreal natural, qreal width, const Line& style)
{
    const qreal scale = scaleToFit(natural, width, style.minimumScale);
    // If the scaled text fits, nothing is elided.
    if (natural * scale <= width)
        return {scale, text};
    return {scale, QFontMetricsF(style.font).elidedText(text, style.elideMode, width / scale)};
}

QString TextLabel::visibleText() const
{
    if (!isSingleLine())
        return text();
    // For a single line, the text as shown after scaling and eliding at the current contents
    // width.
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
    const QRect box = contentsRect();
    // Pieces are rebuilt only for a new contents size; looksChanged() clears m_piecesBox to force
    // a rebuild.
    if (box.size() != m_piecesBox) {
        m_pieces = isSingleLine() ? singleLinePieces(box.size()) : wrappedPieces(box.size());
        m_piecesBox = box.size();
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Piece coordinates are relative to the contents rectangle.
    painter.translate(box.topLeft());
    for (const Piece& piece : std::as_const(m_pieces))
        draw(painter, piece);
}

void TextLabel::draw(QPainter& painter, const Piece& piece)
{
    if (!piece.layout)
        return; // an empty text
    painter.save();
    // The origin and clip are in scaled coordinates, since measuredLine() and singleLinePieces()
    // divide by the scale.
    if (piece.scale != 1)
        painter.scale(piece.scale, piece.scale);
    painter.setPen(piece.color);
    if (piece.whole) {
        // Every line of the layout, clipped to the band of whole lines so that the lines below are
        // hidden.
        piece.layout->draw(&painter, piece.origin, {}, piece.clip);
    } else {
        if (!piece.clip.isNull())
            painter.setClipRect(piece.clip, Qt::IntersectClip);
        // A one-line piece draws its first line, clipped only when it overflows.
        piece.layout->lineAt(0).draw(&painter, piece.origin);
    }
    painter.restore();
}

QList<TextLabel::Piece> TextLabel::singleLinePieces(const QSize& box) const
{
    const QString all = oneLineText();
    const QFontMetricsF metrics(font());
    const qreal total = metrics.horizontalAdvance(all);
    const qreal scale = scaleToFit(total, box.width(), m_minimumScale);
    // A single run, or a line that overflows even at the minimum scale (so it needs eliding as a
    // whole), becomes one piece in the first run's colour.
    if (total * scale > box.width() || m_runs.size() <= 1)
        return {measuredLine(QRectF(QPointF(), box), all, total,
                             {font(), colorAt(0), m_minimumScale, m_elideMode, m_alignment}, this)};
    // Several colours that fit: run by run.
    const qreal available = box.width() / scale;
    // The start of the line for the alignment, in scaled units: centred text of total 80 in
    // available 100 starts at 10.
    qreal x = (m_alignment & Qt::AlignHCenter) ? (available - total) / 2
              : (m_alignment & Qt::AlignRight) ? available - total
                                               : 0;
    QList<Piece> pieces;
    for (const Run& run : m_runs) {
        // Each run is laid out left-aligned from x; x then moves on by that run's own advance.
        Piece piece = lineIn(QRectF(x, 0, available, box.height() / scale), run.text, font(), Qt::AlignLeft, this);
        piece.scale = scale;
        piece.color = run.color.isValid() ? run.color : m_color;
        pieces.append(std::move(piece));
        x += metrics.horizontalAdvance(run.text);
    }
    return pieces;
}

QList<TextLabel::Piece> TextLabel::wrappedPieces(const QSize& box) const
{
    auto layout = std::make_shared<QTextLayout>();
    layout->setCacheEnabled(true);
    layoutWrapped(*layout, box.width());
    const int total = layout->lineCount();
    // Example: 5 wrapped lines with a limit of 3 show 3, with 2 whole and the third cut.
    const int shown = m_lineLimit > 0 ? std::min(total, m_lineLimit) : total;
    if (shown == 0)
        return {};
    const qreal lineHeight = QFontMetricsF(font()).height();
    // The shown lines are centred vertically, or start at the top when they are taller than the
    // box.
    const QPointF origin(0, std::max<qreal>(0, (box.height() - shown * lineHeight) / 2));

    QList<Piece> pieces;
    const bool cut = shown < total;
    const int whole = cut ? shown - 1 : shown;
    if (whole > 0)
        pieces.append({layout, origin, 1, m_color, QRectF(0, origin.y(), box.width(), whole * lineHeight), true});
    if (cut) {
        const QTextLine last = layout->lineAt(shown - 1);
        // The last line shown ends with an ellipsis: what follows it on its own
        // line, and any lines after that, are left out.
        QString rest = text().mid(last.textStart());
        if (const qsizetype lineEnd = rest.indexOf(u'\n'); lineEnd >= 0)
            rest = rest.left(lineEnd).trimmed() + QStringLiteral("…");
        // Whitespace runs collapse to single spaces, so the cut line reads as one line.
        rest = rest.simplified();
        const QRectF lineRect(0, origin.y() + (shown - 1) * lineHeight, box.width(), lineHeight);
        // A minimum scale of 1: the last line is never shrunk, only elided on the right.
        const Line style{font(), colorAt(last.textStart()), 1.0, Qt::ElideRight, m_alignment};
        pieces.append(measuredLine(lineRect, rest, QFontMetricsF(font()).horizontalAdvance(rest), style, this));
    }
    return pieces;
}

// What drawLine() draws, for a text already measured.
TextLabel::Piece TextLabel::measuredLine(const QRectF& rect, const QString& text, qreal natural, const Line& style,
                                         const QPaintDevice* device)
{
    const auto [scale, shown] = fitLine(text, natural, rect.width(), style);
    // The rect in scaled units, matching the painter's scale at draw time.
    const QRectF scaled(rect.topLeft() / scale, rect.size() / scale);
    Piece piece = lineIn(scaled, shown, style.font, style.alignment, device);
    piece.scale = scale;
    piece.color = style.color;
    return piece;
}

// `text` laid out and placed in `rect` as QPainter::drawText() places one line
// (Qt::TextSingleLine, vertically centred): cut to `rect` only when it overflows.
// No layout for an empty text, which draws nothing.
TextLabel::Piece TextLabel::lineIn(const QRectF& rect, const QString& text, const QFont& font,
                                   Qt::Alignment alignment, const QPaintDevice* device)
{
    if (text.isEmpty())
        return {};
    QString shown = text;
    // Line breaks and tabs become spaces, so one line shows them as gaps.
    for (QChar& c : shown) {
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    }
    auto layout = std::make_shared<QTextLayout>(shown, font, device);
    layout->setCacheEnabled(true);
    QTextOption option(Qt::AlignLeft);
    // Trailing spaces count in the advance, so runs placed one after another line up.
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    // A width no line reaches, so the text never wraps.
    line.setLineWidth(0x01000000);
    line.setPosition({});
    layout->endLayout();

    const qreal width = line.naturalTextWidth();
    const qreal height = line.ascent() + line.descent();
    // Centred vertically by the line's ascent plus descent, as drawText() centres one line.
    const qreal top = (rect.height() - height) / 2;
    const auto offset = [&](qreal length) {
        return (alignment & Qt::AlignRight) ? rect.width() - length
               : (alignment & Qt::AlignHCenter) ? (rect.width() - length) / 2
                                                : 0;
    };
    const QRectF bounds(rect.x() + offset(width), rect.y() + top, width, height);
    Piece piece;
    piece.layout = std::move(layout);
    // Placed by the full advance, including trailing spaces, while the overflow test uses the
    // visible width.
    piece.origin = QPointF(rect.x() + offset(line.horizontalAdvance()), rect.y() + top);
    // A null clip means no clipping: draw() clips only when it is set.
    piece.clip = rect.contains(bounds) ? QRectF() : rect;
    return piece;
}

void TextLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // Qt sends FontChange when the widget's font changes, so every measurement and the
        // geometry depend on it.
        m_measures = {};
        updateGeometry();
        looksChanged();
    }
    QWidget::changeEvent(event);
}

#include "moc_TextLabel.cpp"

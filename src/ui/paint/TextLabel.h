#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

class QPainter;
class QTextLayout;

// Text in the kit's fonts and colours, laid out like the platform's text views:
// either one line that may shrink to a minimum scale and is then elided, or
// wrapped onto as many lines as it needs, optionally up to a line limit with an
// ellipsis at the end. Wrapped text starts a new line at every line feed; on one
// line a line feed reads as a blank. The text keeps within the contents margins.
class TextLabel : public QWidget
{
    Q_OBJECT

public:
    // A stretch of the text in its own colour.
    struct Run {
        QString text;
        QColor color;
        friend bool operator==(const Run&, const Run&) = default;
    };

    explicit TextLabel(const QString& text = {}, const QFont& font = {}, const QColor& color = Qt::white,
                       QWidget* parent = nullptr);

    // Text on one line, cut by `elide` when it does not fit.
    static TextLabel* oneLine(const QString& text, const QFont& font, const QColor& color = Qt::white,
                              Qt::TextElideMode elide = Qt::ElideRight);
    // Text wrapped onto at most `maxLines` lines, or as many as it needs for 0.
    static TextLabel* wrapped(const QString& text, const QFont& font, const QColor& color = Qt::white,
                              int maxLines = 0);

    QString text() const;
    void setText(const QString& text);
    void setRuns(const QList<Run>& runs);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // 0 lets the text wrap onto as many lines as it needs; 1 keeps it on one line.
    void setLineLimit(int lines);
    // One-line text shrinks down to this fraction of its font size before it is elided.
    void setMinimumScale(qreal scale);
    void setElideMode(Qt::TextElideMode mode);
    void setAlignment(Qt::Alignment alignment);

    // The width each line of the text takes unwrapped (lines end at line feeds).
    QList<qreal> lineWidths() const;
    // What one-line text shows at the current width (shrunk and elided as needed);
    // the whole text when it wraps.
    QString visibleText() const;
    // The colour of the character at `position`.
    QColor colorAt(int position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // How one line of text is drawn by drawLine().
    struct Line {
        QFont font;
        QColor color;
        qreal minimumScale = 1.0;
        Qt::TextElideMode elideMode = Qt::ElideRight;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    // The factor (minimumScale…1) by which `text` in `font` must shrink to fit `width`.
    static qreal fittedScale(const QFont& font, const QString& text, qreal width, qreal minimumScale);
    // `text` on one line, vertically centred in `rect`, shrunk and then elided to fit.
    static void drawLine(QPainter& painter, const QRectF& rect, const QString& text, const Line& style);
    // The text drawLine() shows in a line of `width`.
    static QString fittedText(const QString& text, qreal width, const Line& style);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // A line or a block of text laid out once and drawn at `origin` under `scale`
    // until the text, its looks or the label's size change: shaping costs far more
    // than drawing. A whole block is drawn within `clip`; a line is cut to it when set.
    struct Piece
    {
        std::shared_ptr<QTextLayout> layout;
        QPointF origin;
        qreal scale = 1;
        QColor color;
        QRectF clip;
        bool whole = false;
    };
    // What the text measures, kept until it changes.
    struct Measures
    {
        std::optional<QList<qreal>> lineWidths;
        std::optional<qreal> narrowestWidth;
        QList<std::pair<int, int>> linesAtWidth;
    };

    bool isSingleLine() const { return m_lineLimit == 1; }
    bool widthIgnoresText() const;
    QString oneLineText() const;
    qreal naturalWidth() const;
    qreal narrowestWidth() const;
    int wrappedLineCount(int width) const;
    void layoutWrapped(QTextLayout& layout, qreal width) const;
    QList<Piece> singleLinePieces(const QSize& box) const;
    QList<Piece> wrappedPieces(const QSize& box) const;
    static qreal scaleToFit(qreal natural, qreal width, qreal minimumScale);
    static std::pair<qreal, QString> fitLine(const QString& text, qreal natural, qreal width, const Line& style);
    static Piece measuredLine(const QRectF& rect, const QString& text, qreal natural, const Line& style,
                              const QPaintDevice* device);
    static Piece lineIn(const QRectF& rect, const QString& text, const QFont& font, Qt::Alignment alignment,
                        const QPaintDevice* device);
    static void draw(QPainter& painter, const Piece& piece);
    void textChanged();
    void looksChanged();

    QList<Run> m_runs;
    QColor m_color;
    int m_lineLimit = 0;
    qreal m_minimumScale = 1.0;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    mutable Measures m_measures;
    QList<Piece> m_pieces;
    QSize m_piecesBox; // the box the pieces were laid out for; invalid when they are none
};

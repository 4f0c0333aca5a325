#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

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
    bool isSingleLine() const { return m_lineLimit == 1; }
    QString oneLineText() const;
    qreal naturalWidth() const;
    int wrappedLineCount(qreal width) const;
    void layoutWrapped(QTextLayout& layout, qreal width) const;
    void paintSingleLine(QPainter& painter, const QSize& box);
    static qreal scaleToFit(qreal natural, qreal width, qreal minimumScale);
    static void drawMeasuredLine(QPainter& painter, const QRectF& rect, const QString& text, qreal natural,
                                 const Line& style);
    void paintWrapped(QPainter& painter, const QSize& box);
    void textChanged();

    QList<Run> m_runs;
    QColor m_color;
    int m_lineLimit = 0;
    qreal m_minimumScale = 1.0;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};

#pragma once

#include <QWidget>

class QPlainTextEdit;

// A command's output: selectable monospaced text in the secondary colour on a dark
// rounded box of a fixed height, kept scrolled to its end as text arrives. The
// text is a Tab stop, ringed while it has the focus.
class LogView : public QWidget
{
    Q_OBJECT

public:
    explicit LogView(int height, QWidget* parent = nullptr);

    QString text() const;
    // Replaces the whole text.
    void setText(const QString& text);
    // Adds to the end without laying out what is there again.
    void append(const QString& text);

    QPlainTextEdit* editor() const { return m_editor; }
    // Whether the end of the text is in view.
    bool isAtEnd() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scrollToEnd();

    QPlainTextEdit* m_editor;
};

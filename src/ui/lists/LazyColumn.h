#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;

// A column of equally high rows that lies in a scroll area with other content
// (a card's rows in a list of cards) and makes each row only when it, or a row
// below it, comes into view or near it: a long column costs no more than what
// has been scrolled to. A row, once made, stays until the count is set again.
//
// The keyboard meets the rows in their order, right after the anchor widget
// (whatever precedes the column in Tab order); the rows after the last one made
// are made as Tab reaches it, since the scroll area brings the focus into view.
class LazyColumn : public QWidget
{
    Q_OBJECT

public:
    // Makes the row of item `index`.
    using MakeRow = std::function<QWidget*(int index)>;

    // `name` says what the rows are ("Projects"): a screen reader names the column
    // by it.
    LazyColumn(const QString& name, int rowHeight, MakeRow makeRow, QWidget* parent = nullptr);

    int count() const { return int(m_rows.size()); }
    // Drops every row made and holds `count` rows from now on.
    void setCount(int count);
    // The row of item `index`; nullptr while it is not made.
    QWidget* rowAt(int index) const;
    // Rows made so far, with their items' indexes.
    QList<std::pair<int, QWidget*>> madeRows() const;
    // The item `row` shows; -1 for a widget that is none of the rows.
    int indexOf(const QWidget* row) const;
    // What the keyboard reaches just before the first row.
    void setTabAnchor(QWidget* anchor);
    // Makes the rows down to those in view now (with a screenful to spare).
    void fillVisible();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void watchScrolling();
    void chainTabOrder();

    int m_rowHeight;
    MakeRow m_makeRow;
    QList<QWidget*> m_rows; // nullptr until made
    QPointer<QWidget> m_anchor;
    QPointer<QAbstractScrollArea> m_watched;
    bool m_fillQueued = false;
};

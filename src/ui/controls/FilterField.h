#pragma once

#include <QWidget>

class QAbstractButton;
class QLineEdit;

// A compact search field: a magnifying glass and a borderless text field of a
// fixed width on a faint rounded rectangle. Each keystroke emits textChanged().
// Focusing the field focuses its text; the rectangle then shows the focus ring.
// Return and Enter in the field emit submitted() and go no further: a filter
// is applied as it is typed, and Return never presses a dialog's default button.
class FilterField : public QWidget
{
    Q_OBJECT

public:
    FilterField(const QString& placeholder, int fieldWidth, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return m_edit; }

    // Shows a clear button (a faint "xmark.circle.fill") while there is text.
    void setClearable(bool clearable);
    QAbstractButton* clearButton() const { return m_clear; }

signals:
    void textChanged(const QString& text);
    void submitted();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showClearButton();

    QLineEdit* m_edit;
    QAbstractButton* m_clear = nullptr;
};

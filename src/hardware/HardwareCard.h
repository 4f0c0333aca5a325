#pragma once

#include "ui/containers/Card.h"

#include <QColor>
#include <QString>

class QHBoxLayout;
class QVBoxLayout;
class RingGauge;
class TextLabel;

// One card of the Battery & Hardware screen: a title row, then a body that the
// card fills again whenever what it shows changes. Also the pieces the cards
// share: the title, a label and value row, the loading placeholder and a bar.
class HardwareCard : public Card
{
    Q_OBJECT

public:
    // `spacing` between the card's rows.
    HardwareCard(const QString& title, const QString& icon, const QColor& tint, int spacing = 12,
                 QWidget* parent = nullptr);

    // The title row's right end: a badge or a button.
    void setTrailing(QWidget* view);

    // A symbol tile of the tint and the title, 8 apart.
    static QWidget* cardTitle(const QString& title, const QString& icon, const QColor& tint);
    // The label at the left, the value at the right (wrapping onto two lines at
    // most); `valueLabel` receives the value's label when given.
    static QWidget* row(const QString& label, const QString& value, TextLabel** valueLabel = nullptr);
    // Rows 7 apart across the card.
    static QWidget* rows(const QList<QWidget*>& lines);
    // A spinner and the text, centred, at least 60 high.
    static QWidget* loading(const QString& text);
    // A capsule bar filled by `fraction` of its width (a 2 % stub at least).
    static QWidget* bar(double fraction, const QColor& tint, int width, int height);
    // A column of widgets `spacing` apart, each at its natural width.
    static QWidget* column(const QList<QWidget*>& items, int spacing, Qt::Alignment alignment = Qt::AlignLeft);
    // A ring gauge `side` wide with `centre` on top of it, and `beside` at its
    // right, `spacing` apart; a screen reader reads it by `name` (the texts in its
    // centre are its value, not its name).
    struct Gauge
    {
        double value;
        QColor tint;
        qreal lineWidth;
        int side;
        QString name;
    };
    static QWidget* gaugeBeside(const Gauge& gauge, QWidget* centre, QWidget* beside, int spacing);

protected:
    // Empties the body; the card then adds its rows with addRow().
    void clearBody();
    // The body while the card's reading is still to come: no badge, a spinner.
    void showLoading(const QString& text);
    void addRow(QWidget* row);
    QVBoxLayout* body() const { return m_body; }

private:
    QHBoxLayout* m_titleRow;
    QWidget* m_trailing = nullptr;
    QVBoxLayout* m_body;
};

/*
 * Lays out the shared frame of the hardware cards: a title row with a tinted symbol and an
 * optional trailing control, above a body column that subclasses fill with rows. The static
 * helpers build the pieces those rows are made of: label and value lines, stacks, a loading
 * spinner, clamped bars and a ring gauge beside its text. A card refreshes by `clearBody` followed
 * by `addRow` calls; `showLoading` does both and also drops the trailing control.
 */
#include "hardware/HardwareCard.h"

#include "platform/desktop/Symbols.h"
#include "ui/charts/FillBar.h"
#include "ui/charts/RingGauge.h"
#include "ui/charts/RingStat.h"
#include "ui/charts/Spinner.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/SymbolTile.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

HardwareCard::HardwareCard(const QString& title, const QString& icon, const QColor& tint, int spacing,
                           QWidget* parent)
    : Card(16, nullptr, parent)
{
    auto* content = new QWidget;
    QVBoxLayout* column = Boxes::column(content, spacing);
    auto* titleRow = new QWidget;
    m_titleRow = Boxes::row(titleRow, 8);
    m_titleRow->addWidget(cardTitle(title, icon, tint));
    // The stretch pushes whatever `setTrailing` adds to the right end of the title row.
    m_titleRow->addStretch(1);
    column->addWidget(titleRow);
    auto* bodyWidget = new QWidget;
    m_body = Boxes::column(bodyWidget, spacing);
    column->addWidget(bodyWidget);
    setContent(content);
}

void HardwareCard::setTrailing(QWidget* view)
{
    // The old control is taken out of the row and deleted later, so a replaced button may still be
    // handling its own click.
    if (m_trailing) {
        m_titleRow->removeWidget(m_trailing);
        m_trailing->deleteLater();
    }
    m_trailing = view;
    if (view)
        m_titleRow->addWidget(view, 0, Qt::AlignVCenter);
}

QWidget* HardwareCard::cardTitle(const QString& title, const QString& icon, const QColor& tint)
{
    auto* label = new QWidget;
    QHBoxLayout* layout = Boxes::row(label, 8);
    layout->addWidget(new SymbolTile(icon, 24, {7, 12, Theme::withOpacity(tint, 0.20), tint}));
    layout->addWidget(TextLabel::oneLine(title, Symbols::textFont(14, QFont::DemiBold)), 0, Qt::AlignVCenter);
    return label;
}

// The label stays on one line at the left; the value takes twice the stretch and is right-aligned,
// so long values wrap rather than push the label. `valueLabel`, when given, receives the value's
// label for later updates.
QWidget* HardwareCard::row(const QString& label, const QString& value, TextLabel** valueLabel)
{
    auto* line = new QWidget;
    QHBoxLayout* layout = Boxes::row(line, 12);
    layout->addWidget(TextLabel::oneLine(label, Symbols::textFont(12), Theme::softText()), 0, Qt::AlignTop);
    layout->addStretch(1);
    TextLabel* shown = TextLabel::wrapped(value, Symbols::textFont(12, QFont::Medium), Qt::white, 2);
    shown->setAlignment(Qt::AlignRight);
    layout->addWidget(shown, 2, Qt::AlignTop);
    if (valueLabel)
        *valueLabel = shown;
    return line;
}

QWidget* HardwareCard::rows(const QList<QWidget*>& lines)
{
    auto* stack = new QWidget;
    QVBoxLayout* layout = Boxes::column(stack, 7);
    for (QWidget* line : lines)
        layout->addWidget(line);
    return stack;
}

QWidget* HardwareCard::loading(const QString& text)
{
    auto* box = new QWidget;
    box->setMinimumHeight(60);
    QHBoxLayout* layout = Boxes::row(box, 8);
    layout->addStretch(1);
    layout->addWidget(new Spinner(14), 0, Qt::AlignVCenter);
    layout->addWidget(TextLabel::oneLine(text, Symbols::textFont(12), Theme::faintText()), 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return box;
}

QWidget* HardwareCard::bar(double fraction, const QColor& tint, int width, int height)
{
    auto* fill = new FillBar(tint, Theme::white(0.10), height);
    fill->setFixedSize(width, height);
    // A floor of 2% of the width keeps a tiny share visible: 100 pixels wide keeps at least 2
    // filled.
    fill->setMinimumFill(width * 0.02);
    // The share is clamped to 0…1, so 1.3 fills the bar and a negative value leaves it empty.
    fill->setShare(std::clamp(fraction, 0.0, 1.0));
    return fill;
}

QWidget* HardwareCard::column(const QList<QWidget*>& items, int spacing, Qt::Alignment alignment)
{
    auto* stack = new QWidget;
    QVBoxLayout* layout = Boxes::column(stack, spacing);
    for (QWidget* item : items)
        layout->addWidget(item, 0, alignment);
    return stack;
}

QWidget* HardwareCard::gaugeBeside(const Gauge& gauge, QWidget* centre, QWidget* beside, int spacing)
{
    auto* pair = new QWidget;
    QHBoxLayout* layout = Boxes::row(pair, spacing);
    auto* ring = new RingGauge(gauge.value, gauge.tint, gauge.lineWidth);
    ring->setAccessibleName(gauge.name);
    // The gauge sits in a square of `gauge.side` with `centre` drawn inside it; the trailing
    // stretch keeps the pair at the left.
    layout->addWidget(RingStat::framed(ring, gauge.side, centre), 0, Qt::AlignVCenter);
    layout->addWidget(beside, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return pair;
}

void HardwareCard::clearBody()
{
    Boxes::clear(m_body);
}

void HardwareCard::showLoading(const QString& text)
{
    clearBody();
    // The trailing control goes too, so actions are hidden until the card's content is back.
    setTrailing(nullptr);
    addRow(loading(text));
}

void HardwareCard::addRow(QWidget* row)
{
    m_body->addWidget(row);
}

#include "moc_HardwareCard.cpp"

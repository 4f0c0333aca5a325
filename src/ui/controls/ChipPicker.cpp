/*
 * Builds the chip picker: chips in a row on an inner strip, wrapped in a scroll pane with hidden
 * bars that scrolls sideways on the wheel, all sharing one FocusGroup. m_options and m_chips are
 * filled in the same order, so index i of one matches index i of the other. showSelection relies
 * on this to mark the matching chip and to move the group's focus to it.
 */
#include "ui/controls/ChipPicker.h"

#include "ui/containers/ScrollArea.h"
#include "ui/controls/Chip.h"
#include "ui/controls/FocusGroup.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/Shapes.h"
#include "ui/paint/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

constexpr int pickerSpacing = 4;
constexpr int pickerInset = 3;

// A scroll area that turns a vertical wheel into horizontal scrolling.
class SidewaysScrollArea : public ScrollPane
{
public:
    using ScrollPane::ScrollPane;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        const QPoint delta = event->angleDelta();
        // A sideways wheel delta is used as it comes, otherwise the vertical one. Either is
        // halved, so a notch of 120 moves 60 pixels, and a positive delta moves toward the start.
        const int step = delta.x() != 0 ? delta.x() : delta.y();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step / 2);
        event->accept();
    }
};

} // namespace

ChipPicker::ChipPicker(const QList<Option>& options, const QVariant& selection, const QColor& tint,
                       QWidget* parent)
    : QWidget(parent)
    , m_options(options)
    , m_selection(selection)
{
    auto* strip = new QWidget;
    QHBoxLayout* row = Boxes::row(strip, pickerSpacing, {pickerInset, pickerInset, pickerInset, pickerInset});
    row->setAlignment(Qt::AlignVCenter);
    // One Tab stop, the arrows move between the chips.
    m_focusGroup = new FocusGroup(Qt::Horizontal, this);
    for (const Option& option : m_options) {
        auto* chip = new Chip(option.second, tint, strip);
        const QVariant value = option.first;
        connect(chip, &Chip::clicked, this, [this, value] {
            setSelection(value);
            emit activated(value);
        });
        row->addWidget(chip);
        m_chips.append(chip);
        m_focusGroup->add(chip);
    }
    row->addStretch(1);

    // Only the capsule behind the strip is painted.
    auto* scroll = new SidewaysScrollArea(this);
    ScrollArea::setUp(scroll, ScrollArea::Bar::hidden);
    scroll->setWidgetResizable(true);
    scroll->setWidget(strip);
    strip->setAutoFillBackground(false);

    Boxes::row(this, 0)->addWidget(scroll);
    // The pane is fixed at the strip's natural height, so the row never scrolls vertically.
    const int height = strip->sizeHint().height();
    scroll->setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    showSelection();
}

void ChipPicker::fitToChips()
{
    // Starting one spacing below the insets leaves n - 1 gaps: three chips 50 wide give 6 - 4 + 3
    // * 54 = 164.
    int width = 2 * pickerInset - pickerSpacing;
    for (const Chip* chip : m_chips)
        width += chip->sizeHint().width() + pickerSpacing;
    setFixedWidth(width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ChipPicker::setSelection(const QVariant& selection)
{
    m_selection = selection;
    showSelection();
}

void ChipPicker::showSelection()
{
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        m_chips[i]->setSelected(m_options[i].first == m_selection);
        if (m_chips[i]->isSelected())
            m_focusGroup->follow(m_chips[i]);
    }
}

void ChipPicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(Shapes::capsule(rect()), Theme::black(0.18));
}

#include "moc_ChipPicker.cpp"

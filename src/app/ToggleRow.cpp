/*
 * Pairs a check box with a clickable title. A click on the box, or a left-button release inside
 * the row, emits toggled with the opposite of the current state. The row never flips the box
 * itself; the owner calls setOn.
 */
#include "app/ToggleRow.h"

#include "platform/Symbols.h"
#include "ui/CheckBox.h"
#include "ui/TextLabel.h"

#include <QHBoxLayout>
#include <QMouseEvent>

ToggleRow::ToggleRow(const QString& title, bool on, QWidget* parent)
    : QWidget(parent)
    , m_box(new CheckBox(on))
    , m_title(new TextLabel(title, Symbols::textFont(12)))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_box, 0, Qt::AlignTop);
    layout->addWidget(m_title, 1, Qt::AlignVCenter);
    setCursor(Qt::PointingHandCursor);
    connect(m_box, &CheckBox::clicked, this, [this] { emit toggled(!isOn()); });
}

bool ToggleRow::isOn() const
{
    return m_box->isOn();
}

void ToggleRow::setOn(bool on)
{
    m_box->setOn(on);
}

void ToggleRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit toggled(!isOn());
}

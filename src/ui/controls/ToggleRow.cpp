/*
 * Lays out a check box and a title in a row that takes clicks. A click on either asks for the
 * opposite of the box's state through toggled(). The box changes only through setOn().
 */
#include "ui/controls/ToggleRow.h"

#include "platform/desktop/Symbols.h"
#include "ui/controls/CheckBox.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/TextLabel.h"

#include <QHBoxLayout>

ToggleRow::ToggleRow(const QString& title, bool on, QWidget* parent)
    : ClickArea(parent)
    , m_box(new CheckBox(on))
    , m_title(new TextLabel(title, Symbols::textFont(12)))
{
    QHBoxLayout* layout = Boxes::row(this, 8);
    layout->addWidget(m_box, 0, Qt::AlignTop);
    layout->addWidget(m_title, 1, Qt::AlignVCenter);
    setCursor(Qt::PointingHandCursor);
    // flip asks for the opposite of the box's current state without changing it.
    const auto flip = [this] { emit toggled(!isOn()); };
    connect(m_box, &CheckBox::clicked, this, flip);
    connect(this, &ClickArea::clicked, this, flip);
}

bool ToggleRow::isOn() const
{
    return m_box->isOn();
}

void ToggleRow::setOn(bool on)
{
    m_box->setOn(on);
}

#include "moc_ToggleRow.cpp"

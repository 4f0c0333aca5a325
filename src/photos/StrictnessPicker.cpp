/*
 * Builds a row with a "Strictness" label and a ChipPicker whose three chips carry the enum's raw
 * values. setStrictness keeps the chip selection and the tooltip in step. A chip activation is
 * turned back into a Strictness, applied the same way, then reported through chosen.
 */
#include "photos/StrictnessPicker.h"

#include "platform/desktop/Symbols.h"
#include "ui/controls/ChipPicker.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/Module.h"

#include <QHBoxLayout>

StrictnessPicker::StrictnessPicker(Strictness strictness, QWidget* parent)
    : QWidget(parent)
{
    QHBoxLayout* row = Boxes::row(this, 8);
    row->addWidget(TextLabel::oneLine(QStringLiteral("Strictness"), Symbols::textFont(12), Theme::softText()), 0,
                   Qt::AlignVCenter);
    m_picker = new ChipPicker({{int(Strictness::loose), QStringLiteral("Loose")},
                               {int(Strictness::normal), QStringLiteral("Normal")},
                               {int(Strictness::strict), QStringLiteral("Strict")}},
                              int(strictness), Module(Module::similarPhotos).tint());
    m_picker->fitToChips();
    row->addWidget(m_picker, 0, Qt::AlignVCenter);
    // The picker was already built with this selection; this call is what sets the first tooltip.
    setStrictness(strictness);
    connect(m_picker, &ChipPicker::activated, this, [this](const QVariant& value) {
        // An activation value outside 0 to 2 falls back to normal instead of failing, so chosen
        // always carries a valid level.
        const Strictness picked = Strictnesses::fromRaw(value.toInt()).value_or(Strictness::normal);
        setStrictness(picked);
        emit chosen(picked);
    });
}

void StrictnessPicker::setStrictness(Strictness strictness)
{
    m_picker->setSelection(int(strictness));
    m_picker->setToolTip(tooltipFor(strictness));
}

QString StrictnessPicker::tooltipFor(Strictness strictness)
{
    switch (strictness) {
    case Strictness::loose:
        return QStringLiteral("Also groups shots of the same scene taken moments apart");
    case Strictness::normal:
        return QStringLiteral("Bursts, retakes and edited copies");
    case Strictness::strict:
        return QStringLiteral("Only near-identical copies");
    }
    // Reached only for a value outside the enum's three named levels; it yields an empty tooltip.
    return {};
}

#include "moc_StrictnessPicker.cpp"

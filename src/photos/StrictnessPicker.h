#pragma once

#include "photos/Strictness.h"

#include <QWidget>

class ChipPicker;

// "Strictness" and its three segments; the tooltip says what the current one groups.
class StrictnessPicker : public QWidget
{
    Q_OBJECT

public:
    explicit StrictnessPicker(Strictness strictness, QWidget* parent = nullptr);

    void setStrictness(Strictness strictness);
    ChipPicker* picker() const { return m_picker; }
    static QString tooltipFor(Strictness strictness);

signals:
    void chosen(Strictness strictness);

private:
    ChipPicker* m_picker;
};

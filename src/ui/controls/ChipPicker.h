#pragma once

#include <QColor>
#include <QList>
#include <QVariant>
#include <QWidget>

#include <utility>

class Chip;
class FocusGroup;
class QHBoxLayout;

// A horizontally scrolling strip of chips, one per option, on a dark capsule.
// The chip whose value equals the selection is drawn selected. A press on a
// chip makes its value the selection and emits activated(), also when it was
// already selected.
class ChipPicker : public QWidget
{
    Q_OBJECT

public:
    // A value and its label.
    using Option = std::pair<QVariant, QString>;

    ChipPicker(const QList<Option>& options, const QVariant& selection, const QColor& tint,
               QWidget* parent = nullptr);

    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant& selection);
    const QList<Chip*>& chips() const { return m_chips; }
    // Keeps the strip at its natural width: its chips side by side.
    void fitToChips();

signals:
    void activated(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showSelection();

    QList<Option> m_options;
    QList<Chip*> m_chips;
    FocusGroup* m_focusGroup;
    QVariant m_selection;
};

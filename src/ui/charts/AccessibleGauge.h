#pragma once

#include <QAccessibleWidget>

// A gauge, ring or bar the kit draws, as a screen reader reads it: a progress
// bar from 0 to 100 at the share it shows, named by the label beside it, and
// described by its value where the widget writes it in words of its own.
class AccessibleGauge : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    // The share shown, 0 to 1.
    using Share = double (*)(const QWidget* widget);
    // The value as the widget writes it; none for a plain percentage.
    using ValueText = QString (*)(const QWidget* widget);

    AccessibleGauge(QWidget* widget, Share share, ValueText valueText = nullptr);

    static QAccessibleInterface* ringGauge(QWidget* widget);
    static QAccessibleInterface* fillBar(QWidget* widget);

    QString text(QAccessible::Text kind) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 0; }

private:
    Share m_share;
    ValueText m_valueText;
};

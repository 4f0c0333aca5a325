#pragma once

#include <QAccessibleWidget>

// A gauge, ring or bar the kit draws, as a screen reader reads it: a progress
// bar from 0 to 100 at the share it shows, named by the label beside it, and
// described by its value where the widget writes it in words of its own. Its
// number is the one the screen writes beside it: rounded as that text is, and
// read "77% used" where the text beside it is the space left free.
class AccessibleGauge : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    // How the screen writes the share as a whole percentage: to the nearest (a
    // battery's health) or cut toward zero (a load: 0.999 is 99%).
    enum class Rounding { nearest, cut };
    // What the share is: the figure itself, or the share used beside a text of
    // what is left free.
    enum class Share { shown, used };

    // Says how `gauge` reads its share (a property: no reading is made).
    static void readAs(QWidget* gauge, Rounding rounding, Share share = Share::shown);
    // `share` (0 to 1, held there) as a whole percentage, rounded so.
    static int percentOf(double share, Rounding rounding);

    // The share shown, 0 to 1.
    using ShareOf = double (*)(const QWidget* widget);
    // The value as the widget writes it; none for a plain percentage.
    using ValueText = QString (*)(const QWidget* widget);

    AccessibleGauge(QWidget* widget, ShareOf share, ValueText valueText = nullptr);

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
    Rounding rounding() const;
    bool isUsedShare() const;
    // "63%", "77% used".
    QString percentText() const;

    ShareOf m_share;
    ValueText m_valueText;
};

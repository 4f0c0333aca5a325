/*
 * Reads the kit's ring gauges and fill bars as progress bars from 0 to 100. How a gauge rounds its
 * share, and whether that share is the part used, live as dynamic properties on the widget itself.
 * readAs() sets them, and every query reads them back. A widget never given them reads as
 * Rounding::nearest and Share::shown. currentValue() feeds percentText(), which in turn feeds the
 * Value text and, in some cases, the Description text.
 */
#include "ui/charts/AccessibleGauge.h"

#include "ui/charts/FillBar.h"
#include "ui/charts/RingGauge.h"
#include "ui/paint/AccessibleKit.h"

#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

// Property names shared by readAs() and the getters below; they must match.
constexpr char roundingProperty[] = "accessibleRounding";
constexpr char usedProperty[] = "accessibleShareUsed";

} // namespace

void AccessibleGauge::readAs(QWidget* gauge, Rounding rounding, Share share)
{
    gauge->setProperty(roundingProperty, int(rounding));
    gauge->setProperty(usedProperty, share == Share::used);
}

int AccessibleGauge::percentOf(double share, Rounding rounding)
{
    // NaN and infinities read as 0 rather than reaching the clamp.
    if (!std::isfinite(share))
        return 0;
    const double percent = std::clamp(share, 0.0, 1.0) * 100;
    // A share of 0.999 gives 99.9, which is cut to 99 or rounded to 100.
    return int(rounding == Rounding::cut ? std::trunc(percent) : std::round(percent));
}

AccessibleGauge::AccessibleGauge(QWidget* widget, ShareOf share, ValueText valueText)
    : QAccessibleWidget(widget, QAccessible::ProgressBar)
    , m_share(share)
    , m_valueText(valueText)
{
}

QAccessibleInterface* AccessibleGauge::ringGauge(QWidget* widget)
{
    // Neither factory passes a value text, so both gauges read a plain percentage.
    return new AccessibleGauge(widget, [](const QWidget* w) { return static_cast<const RingGauge*>(w)->value(); });
}

QAccessibleInterface* AccessibleGauge::fillBar(QWidget* widget)
{
    return new AccessibleGauge(widget, [](const QWidget* w) { return double(static_cast<const FillBar*>(w)->share()); });
}

QString AccessibleGauge::text(QAccessible::Text kind) const
{
    switch (kind) {
    case QAccessible::Name:
        // The widget's own name wins; otherwise the label beside it is used.
        if (const QString own = widget()->accessibleName(); !own.isEmpty())
            return own;
        return AccessibleKit::labelOf(widget());
    case QAccessible::Value:
        if (!m_valueText)
            return percentText();
        // A text of the space left free is read with the share used.
        if (isUsedShare())
            return m_valueText(widget()) + QStringLiteral(", ") + percentText();
        return m_valueText(widget());
    case QAccessible::Description:
        // A reader over AT-SPI is given the share alone, as a number: the value
        // as the widget writes it ("6 GB of 16 GB", "77% used") reaches it here.
        if (const QString own = QAccessibleWidget::text(kind); !own.isEmpty() || (!m_valueText && !isUsedShare()))
            return own;
        return text(QAccessible::Value);
    default:
        return QAccessibleWidget::text(kind);
    }
}

void* AccessibleGauge::interface_cast(QAccessible::InterfaceType type)
{
    // Exposes the numeric value, so readers get 0…100 as well as the text.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QVariant AccessibleGauge::currentValue() const
{
    // Computed again from the widget on every call; nothing is cached.
    return percentOf(m_share(widget()), rounding());
}

AccessibleGauge::Rounding AccessibleGauge::rounding() const
{
    // An unset property converts to 0, which is Rounding::nearest.
    return Rounding(widget()->property(roundingProperty).toInt());
}

bool AccessibleGauge::isUsedShare() const
{
    // Unset reads false, that is Share::shown.
    return widget()->property(usedProperty).toBool();
}

QString AccessibleGauge::percentText() const
{
    const QString percent = QString::number(currentValue().toInt()) + u'%';
    return isUsedShare() ? percent + QStringLiteral(" used") : percent;
}

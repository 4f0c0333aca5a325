#include "ui/charts/AccessibleGauge.h"

#include "ui/charts/FillBar.h"
#include "ui/charts/RingGauge.h"
#include "ui/paint/AccessibleKit.h"

#include <algorithm>
#include <cmath>

AccessibleGauge::AccessibleGauge(QWidget* widget, Share share, ValueText valueText)
    : QAccessibleWidget(widget, QAccessible::ProgressBar)
    , m_share(share)
    , m_valueText(valueText)
{
}

QAccessibleInterface* AccessibleGauge::ringGauge(QWidget* widget)
{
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
        if (const QString own = widget()->accessibleName(); !own.isEmpty())
            return own;
        return AccessibleKit::labelOf(widget());
    case QAccessible::Value:
        if (m_valueText)
            return m_valueText(widget());
        return QString::number(currentValue().toInt()) + QStringLiteral(" %");
    case QAccessible::Description:
        // A reader over AT-SPI is given the share alone, as a number: the value
        // as the widget writes it ("6 GB of 16 GB") reaches it here.
        if (const QString own = QAccessibleWidget::text(kind); !own.isEmpty() || !m_valueText)
            return own;
        return m_valueText(widget());
    default:
        return QAccessibleWidget::text(kind);
    }
}

void* AccessibleGauge::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QVariant AccessibleGauge::currentValue() const
{
    const double share = m_share(widget());
    return std::isfinite(share) ? int(std::lround(std::clamp(share, 0.0, 1.0) * 100)) : 0;
}

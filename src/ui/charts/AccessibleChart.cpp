/*
 * Builds the screen-reader readings of the kit's charts. Each factory pairs a chart widget with a
 * fallback name, a function that sums up what it shows in one line and, for the line chart, a
 * function listing the texts it draws. text() takes the widget's own accessible name and
 * description first; otherwise it takes the title AccessibleKit finds for titled charts, then the
 * fallback name or the summary. The drawn texts become AccessibleTextNode children, made only when
 * child() is asked for them and registered in Qt's cache. Each node fetches its text again by
 * index on every read, so it follows the chart's current texts.
 */
#include "ui/charts/AccessibleChart.h"

#include "ui/charts/AccessibleTextNode.h"
#include "ui/charts/DonutChart.h"
#include "ui/charts/LineChart.h"
#include "ui/charts/Sparkline.h"
#include "ui/paint/AccessibleKit.h"

#include <algorithm>
#include <cmath>

namespace {

// Clamps to 0…1 and rounds to the nearest whole percent: 0.523 gives "52 %", and 1.4 gives "100
// %".
QString percent(double share)
{
    return QString::number(std::lround(std::clamp(share, 0.0, 1.0) * 100)) + QStringLiteral(" %");
}

// The largest slices and their shares: "Movies 52 %, Music 20 %, Mail 9 % and 4 more".
QString donutSummary(const QWidget* widget)
{
    // A copy, because it is re-sorted below without touching the chart's own order.
    QList<DonutChart::Slice> slices = static_cast<const DonutChart*>(widget)->slices();
    // Negative values add nothing, so they cannot shrink the total that the named shares are
    // measured against.
    double total = 0;
    for (const DonutChart::Slice& slice : slices)
        total += std::max(0.0, slice.value);
    if (slices.isEmpty() || total <= 0)
        return QStringLiteral("Nothing to show");
    // Largest first. Stable, so equal values keep their list order.
    std::stable_sort(slices.begin(), slices.end(), [](const auto& a, const auto& b) { return a.value > b.value; });
    constexpr qsizetype named = 3;
    QStringList parts;
    for (qsizetype i = 0; i < std::min(named, slices.size()); ++i)
        parts.append(slices[i].label + u' ' + percent(slices[i].value / total));
    QString summary = parts.join(QStringLiteral(", "));
    // Values 40, 30, 15, 10, 5 name the first three and add " and 2 more".
    if (slices.size() > named)
        summary += QStringLiteral(" and %1 more").arg(slices.size() - named);
    return summary;
}

QStringList lineLabels(const QWidget* widget)
{
    return static_cast<const LineChart*>(widget)->texts();
}

// "30 days ago to now, between 52 GB and 64 GB".
QString lineSummary(const QWidget* widget)
{
    // Expects at least four texts, in the order top, bottom, left, right.
    const QStringList texts = lineLabels(widget);
    const QString& top = texts[0];
    const QString& bottom = texts[1];
    const QString& left = texts[2];
    const QString& right = texts[3];
    QStringList parts;
    // One end alone still gives the range, for example "30 days ago to ". With all four texts
    // empty the summary is empty.
    if (!left.isEmpty() || !right.isEmpty())
        parts.append(left + QStringLiteral(" to ") + right);
    if (!top.isEmpty() || !bottom.isEmpty())
        parts.append(QStringLiteral("between ") + bottom + QStringLiteral(" and ") + top);
    return parts.join(QStringLiteral(", "));
}

// "Now 12 %, lowest 3 %, highest 80 %".
QString sparklineSummary(const QWidget* widget)
{
    const QList<double> values = static_cast<const Sparkline*>(widget)->values();
    if (values.isEmpty())
        return QStringLiteral("Nothing to show yet");
    // Values are read as shares, so each is clamped to 0…1 by percent().
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    return QStringLiteral("Now %1, lowest %2, highest %3")
        .arg(percent(values.last()), percent(*lowest), percent(*highest));
}

} // namespace

AccessibleChart::AccessibleChart(QWidget* widget, Naming naming, const QString& name, Summary summary, Labels labels)
    : QAccessibleWidget(widget, QAccessible::Graphic)
    , m_naming(naming)
    , m_name(name)
    , m_summary(summary)
    , m_labels(labels)
{
}

AccessibleChart::~AccessibleChart()
{
    // Deletes by id rather than by pointer, because the cache may already have deleted a node.
    for (const QAccessible::Id id : std::as_const(m_nodeIds))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* AccessibleChart::donutChart(QWidget* widget)
{
    // The texts beside a donut are the total drawn in its middle, not a title.
    return new AccessibleChart(widget, Naming::Generic, QStringLiteral("Size chart"), &donutSummary);
}

QAccessibleInterface* AccessibleChart::lineChart(QWidget* widget)
{
    return new AccessibleChart(widget, Naming::ByTitle, QStringLiteral("Line chart"), &lineSummary, &lineLabels);
}

QAccessibleInterface* AccessibleChart::sparkline(QWidget* widget)
{
    return new AccessibleChart(widget, Naming::ByTitle, QStringLiteral("History"), &sparklineSummary);
}

QString AccessibleChart::text(QAccessible::Text kind) const
{
    // Falls back in this order: the widget's own name, then the shown title (only for
    // Naming::ByTitle), then m_name.
    if (kind == QAccessible::Name) {
        QString name = widget()->accessibleName();
        if (name.isEmpty() && m_naming == Naming::ByTitle)
            name = AccessibleKit::labelOf(widget());
        return name.isEmpty() ? m_name : name;
    }
    if (kind == QAccessible::Description) {
        const QString own = widget()->accessibleDescription();
        // The summary is rebuilt on each request, so it follows the chart's current data.
        return own.isEmpty() ? m_summary(widget()) : own;
    }
    return QAccessibleWidget::text(kind);
}

int AccessibleChart::childCount() const
{
    // Asks the widget for its labels on every call. A chart without a labels function has no
    // children.
    return m_labels ? int(m_labels(widget()).size()) : 0;
}

QAccessibleInterface* AccessibleChart::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // Makes every node up to `index`, so m_nodes stays in index order and only grows. A node whose
    // index later falls past the label count reads an empty text, because value() returns one out
    // of range.
    while (m_nodes.size() <= index) {
        const int at = int(m_nodes.size());
        auto* node = new AccessibleTextNode(const_cast<AccessibleChart*>(this),
                                            [this, at] { return m_labels(widget()).value(at); });
        // Registering gives the node an id in Qt's cache, which the destructor uses.
        m_nodeIds.append(QAccessible::registerAccessibleInterface(node));
        m_nodes.append(node);
    }
    return m_nodes[index];
}

int AccessibleChart::indexOfChild(const QAccessibleInterface* child) const
{
    // Gives -1 for an interface that is not one of this chart's nodes.
    return int(m_nodes.indexOf(const_cast<QAccessibleInterface*>(child)));
}

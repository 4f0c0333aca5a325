#pragma once

#include <QAccessibleWidget>

class AccessibleTextNode;

// A chart the kit draws, as a screen reader reads it: an image whose description
// says in one line what it shows, and the texts drawn on it (a scale) as static
// texts inside it. The widget's own accessible name and description, where set,
// say it better than the kit can.
class AccessibleChart : public QAccessibleWidget
{
public:
    // What a chart widget shows: its one-line summary, the texts it draws.
    using Summary = QString (*)(const QWidget* widget);
    using Labels = QStringList (*)(const QWidget* widget);

    // Named by the title the screen shows above or beside it, or by `name` alone.
    enum class Naming { ByTitle, Generic };

    AccessibleChart(QWidget* widget, Naming naming, const QString& name, Summary summary, Labels labels = nullptr);

    static QAccessibleInterface* donutChart(QWidget* widget);
    static QAccessibleInterface* lineChart(QWidget* widget);
    static QAccessibleInterface* sparkline(QWidget* widget);

    QString text(QAccessible::Text kind) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

protected:
    ~AccessibleChart() override;

private:
    Naming m_naming;
    QString m_name; // where nothing better names it
    Summary m_summary;
    Labels m_labels;
    mutable QList<AccessibleTextNode*> m_nodes; // made as they are asked for
    // Their ids in Qt's cache, which deletes every reading as the application
    // ends, in no set order: a node may be gone when the chart is.
    mutable QList<QAccessible::Id> m_nodeIds;
};

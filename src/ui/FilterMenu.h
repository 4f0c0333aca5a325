#pragma once

#include <QAbstractButton>
#include <QList>
#include <QVariant>

#include <utility>

// A borderless menu button of a filter bar: a symbol and the current choice;
// a press opens the list of choices, and picking one emits chosen().
class FilterMenu : public QAbstractButton
{
    Q_OBJECT

public:
    using Choice = std::pair<QString, QVariant>; // label, value

    // An empty symbol shows the choice alone.
    FilterMenu(const QString& symbol, const QList<Choice>& choices, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString& label);
    const QList<Choice>& choices() const { return m_choices; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void chosen(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openMenu();
    qreal textLeft() const;

    QString m_symbol;
    QString m_label;
    QList<Choice> m_choices;
};

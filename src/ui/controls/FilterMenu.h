#pragma once

#include <QAbstractButton>
#include <QList>
#include <QVariant>

#include <utility>

class QMenu;

// A borderless menu button of a filter bar: a symbol and the current choice;
// a press opens the list of choices with the current one marked (and the
// keyboard on it), and picking one emits chosen().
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
    // The value of the choice in force, which the list marks.
    QVariant current() const { return m_current; }
    void setCurrent(const QVariant& value) { m_current = value; }

    // The list of choices, as a press opens it; the caller owns it.
    QMenu* makeMenu();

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
    QVariant m_current;
};

#pragma once

#include <QAbstractButton>

// A small round symbol button with a tooltip; it lights up under the pointer.
class IconButton : public QAbstractButton
{
    Q_OBJECT

public:
    IconButton(const QString& symbol, const QString& help, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    QString help() const { return toolTip(); }
    void setHelp(const QString& help);
    bool isHovered() const { return m_hovered; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QString m_symbol;
    bool m_hovered = false;
};

#pragma once

#include "ui/stage/Module.h"

#include <QAbstractButton>

// One module in the sidebar: its tinted icon tile and its title, highlighted
// when selected. The whole row takes the click; there is no hover effect.
class SidebarRow : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SidebarRow(Module module, QWidget* parent = nullptr);

    Module module() const { return m_module; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Module m_module;
    bool m_selected = false;
};

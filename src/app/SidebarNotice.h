#pragma once

#include "ui/containers/Panel.h"

class GlassButton;

// The sidebar's notice that Full Disk Access is missing, with the way to the
// settings pane that grants it.
class SidebarNotice : public Panel
{
    Q_OBJECT

public:
    explicit SidebarNotice(QWidget* parent = nullptr);

    GlassButton* openButton() const { return m_open; }

private:
    GlassButton* m_open;
};

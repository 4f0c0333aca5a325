#pragma once

#include "ui/containers/Panel.h"

class GlassButton;

// The notice shown where a scan needs Full Disk Access, with a button that
// opens the matching settings pane.
class FDABanner : public Panel
{
    Q_OBJECT

public:
    explicit FDABanner(QWidget* parent = nullptr);

    GlassButton* grantButton() const { return m_grant; }

private:
    GlassButton* m_grant;
};

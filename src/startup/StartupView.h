#pragma once

#include "ui/stage/StageHost.h"

class StartupModel;

// The Startup & Security screen: the introduction before the first scan, the
// scanning screen during it, then the list of startup items, which stays on
// screen through later scans.
class StartupView : public StageHost
{
    Q_OBJECT

public:
    explicit StartupView(StartupModel& model, QWidget* parent = nullptr);

private:
    QWidget* makeIntro();

    StartupModel& m_model;
};

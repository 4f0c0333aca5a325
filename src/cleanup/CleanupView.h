#pragma once

#include "ui/stage/StageHost.h"

class Preferences;
class CleanupModel;

// The Cleanup screen: the introduction before the first scan, the scanning
// screen, the list of junk categories, and the finished screen after a removal,
// chosen by the model's phase.
class CleanupView : public StageHost
{
    Q_OBJECT

public:
    CleanupView(CleanupModel& model, Preferences& preferences, QWidget* parent = nullptr);

private:
    void showModelPhase();
    QWidget* makeIntro();
    QWidget* makeDone();
    QString doneDetail() const;

    Preferences& m_preferences;
    CleanupModel& m_model;
};

#pragma once

#include "ui/StageHost.h"

class AppState;
class CleanupModel;

// The Cleanup screen: the introduction before the first scan, the scanning
// screen, the list of junk categories, and the finished screen after a removal,
// chosen by the model's phase.
class CleanupView : public StageHost
{
    Q_OBJECT

public:
    CleanupView(AppState& state, CleanupModel& model, QWidget* parent = nullptr);

private:
    enum class Stage { none, intro, scanning, results, done };

    void showPhase();
    void showStage(Stage kind, QWidget* stage);
    QWidget* makeIntro();
    QWidget* makeDone();
    QString doneDetail() const;

    AppState& m_state;
    CleanupModel& m_model;
    Stage m_kind = Stage::none;
};
